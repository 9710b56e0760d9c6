/*
 * Builds one entry per topic block. Each number in the block map is counted toward its block's
 * size, then each learning state is added to its block's learned, right, wrong and due totals.
 */
#include "app/learning/BlockProgress.h"

#include "app/QuestionTable.h"

namespace {

void AddState(TBlockProgress& progress, const TQuestionState& state, QDate today) {
    if (state.Box >= LearnedBox) ++progress.Learned;
    progress.Right += state.Right;
    progress.Wrong += state.Wrong;
    // A state without a due date was never scheduled and counts as due.
    if (!state.Due.isValid() || state.Due <= today) ++progress.Due;
}

}  // namespace

std::vector<TBlockProgress> SummariseBlocks(const std::vector<TQuestionState>& states, const TQuestionBlocks& blocks,
                                            QDate today) {
    std::vector<TBlockProgress> progress(TopicBlockCount);
    for (int b = 0; b < TopicBlockCount; ++b) progress[b].Block = b + 1;
    for (const int block : blocks)
        if (block >= 1 && block <= TopicBlockCount) ++progress[block - 1].Questions;
    for (const TQuestionState& state : states) {
        // A number missing from the map gets block 0 and is ignored, like any block outside
        // 1..TopicBlockCount.
        const int block = blocks.value(state.Number, 0);
        if (block >= 1 && block <= TopicBlockCount) AddState(progress[block - 1], state, today);
    }
    return progress;
}
