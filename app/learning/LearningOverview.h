// What the learning centre shows, read in one go from the question table and
// the learning store: the progress of each topic block and of all questions
// together. Only the summary table is read (along its tag), never the answer
// history, so opening the centre costs the same after 100 answers as after
// 100,000.
//
// Contract: ReadLearningOverview throws the store's errors (a folder it
// cannot write, a damaged table); SummariseLearning is a pure function.
#pragma once

#include "app/learning/BlockProgress.h"
#include "app/learning/LearningStore.h"
#include "app/learning/QuestionBlocks.h"

#include <QDate>
#include <QString>

#include <vector>

struct TLearningOverview {
    std::vector<TBlockProgress> Blocks;  // blocks 1..18, in order
    int Questions = 0;                   // the questions of all blocks
    int Learned = 0;                     // of them in boxes 3 to 5
    int Due = 0;                         // of them due today or earlier
    std::vector<TQuestionState> States;  // every recorded state, for the practice selection

    // The share of learned questions in whole percent, rounded down so that
    // 100 means every question; 0 for a table without questions.
    int ReadinessPercent() const;
};

TLearningOverview SummariseLearning(std::vector<TQuestionState> states, const TQuestionBlocks& blocks, QDate today);

// folder ends with "/"; the store's tables are created there when missing.
TLearningOverview ReadLearningOverview(const QString& folder, const TQuestionBlocks& blocks, QDate today);
