/*
 * Adds the per-block progress into totals for the learning centre, reading the stored states once.
 */
#include "app/learning/LearningOverview.h"

#include <utility>

int TLearningOverview::ReadinessPercent() const {
    if (Questions <= 0) return 0;
    // The product is taken in 64 bits and rounded down, so 199 of 200 gives 99.
    return static_cast<int>(qint64(Learned) * 100 / Questions);
}

TLearningOverview SummariseLearning(std::vector<TQuestionState> states, const TQuestionBlocks& blocks, QDate today) {
    TLearningOverview overview;
    overview.Blocks = SummariseBlocks(states, blocks, today);
    for (const TBlockProgress& block : overview.Blocks) {
        overview.Questions += block.Questions;
        overview.Learned += block.Learned;
        overview.Due += block.Due;
    }
    // states is moved only after SummariseBlocks has read it.
    overview.States = std::move(states);
    return overview;
}

TLearningOverview ReadLearningOverview(const QString& folder, const TQuestionBlocks& blocks, QDate today) {
    TLearningStore store(folder);
    return SummariseLearning(store.States(), blocks, today);
}
