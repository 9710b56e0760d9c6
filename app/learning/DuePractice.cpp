/*
 * Keeps the states that have a known block, lie in a chosen block if any are given, and are due.
 * It sorts them by due date, box and number, then returns the first Limit numbers.
 */
#include "app/learning/DuePractice.h"

#include <algorithm>

namespace {

bool Eligible(const TQuestionState& state, const TQuestionBlocks& blocks, const TDueOptions& options) {
    const auto block = blocks.constFind(state.Number);
    if (block == blocks.constEnd()) return false;
    if (!options.Blocks.isEmpty() && !options.Blocks.contains(*block)) return false;
    // A row without a due date was never scheduled, so it is due at once.
    return !state.Due.isValid() || state.Due <= options.Today;
}

bool DueBefore(const TQuestionState& a, const TQuestionState& b) {
    // An invalid due date sorts before every valid one, so rows that were never scheduled come
    // first. Two invalid dates compare equal and fall through to the box.
    if (a.Due != b.Due) return !a.Due.isValid() || (b.Due.isValid() && a.Due < b.Due);
    if (a.Box != b.Box) return a.Box < b.Box;
    return a.Number < b.Number;
}

}  // namespace

QStringList SelectDueQuestions(const std::vector<TQuestionState>& states, const TQuestionBlocks& blocks,
                               const TDueOptions& options) {
    std::vector<TQuestionState> due;
    for (const TQuestionState& state : states)
        if (Eligible(state, blocks, options)) due.push_back(state);
    std::sort(due.begin(), due.end(), DueBefore);
    QStringList numbers;
    for (const TQuestionState& state : due) {
        // A negative Limit is treated as 0 and gives an empty list.
        if (numbers.size() >= std::max(options.Limit, 0)) break;
        numbers << state.Number;
    }
    return numbers;
}
