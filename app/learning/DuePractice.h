// The selection of a practice quiz over the questions that are due: those
// whose due date is today or earlier, the longest overdue first, then the
// lowest box, then by question number; at most Limit of them, optionally
// only from chosen topic blocks. Numbers the question table no longer has
// are passed over. A pure function of its arguments.
#pragma once

#include "app/learning/LearningStore.h"
#include "app/learning/QuestionBlocks.h"

#include <QDate>
#include <QSet>
#include <QStringList>

#include <vector>

inline constexpr int DefaultDueLimit = 30;

struct TDueOptions {
    QDate Today;
    int Limit = DefaultDueLimit;
    QSet<int> Blocks;  // topic blocks 1..18 to take from; empty for all questions
};

QStringList SelectDueQuestions(const std::vector<TQuestionState>& states, const TQuestionBlocks& blocks,
                               const TDueOptions& options);
