#include "app/learning/Leitner.h"

#include <algorithm>
#include <array>

int LeitnerInterval(int box) {
    static constexpr std::array<int, LeitnerTopBox + 1> Days{0, 1, 2, 4, 8, 16};
    return Days[std::clamp(box, 0, LeitnerTopBox)];
}

TLeitnerStep LeitnerAnswer(int box, bool right, QDate answered) {
    // A box read from a damaged or foreign summary row may lie outside 0..5.
    const int next = right ? std::min(std::clamp(box, 0, LeitnerTopBox) + 1, LeitnerTopBox) : 0;
    return {next, answered.addDays(LeitnerInterval(next))};
}
