// The learning progress per topic block, from the questions' learning states:
// for each of the blocks 1..18 the questions the table has in it, how many of
// them sit in boxes 3 to 5, their right and wrong answers, and how many are
// due today or earlier. A question never answered counts in its block's
// size only; numbers the table no longer has count nowhere. A pure function.
#pragma once

#include "app/learning/LearningStore.h"
#include "app/learning/QuestionBlocks.h"

#include <QDate>

#include <vector>

// A question in this box or above counts as learned.
inline constexpr int LearnedBox = 3;

struct TBlockProgress {
    int Block = 0;
    int Questions = 0;
    int Learned = 0;
    int Right = 0;
    int Wrong = 0;
    int Due = 0;
};

// One entry per topic block, in block order.
std::vector<TBlockProgress> SummariseBlocks(const std::vector<TQuestionState>& states, const TQuestionBlocks& blocks,
                                            QDate today);
