// The Leitner rules of the spaced repetition: five boxes above box 0. A right
// answer moves a question one box up (at most box 5), a wrong one back to
// box 0; the question is due again 0, 1, 2, 4, 8 or 16 days after the answer
// for boxes 0 to 5. Pure functions of their arguments.
#pragma once

#include <QDate>

inline constexpr int LeitnerTopBox = 5;

struct TLeitnerStep {
    int Box;
    QDate Due;
};

// The days until a question in box (clamped to 0..5) is due again.
int LeitnerInterval(int box);
// Where an answer on `answered` puts a question that was in box.
TLeitnerStep LeitnerAnswer(int box, bool right, QDate answered);
