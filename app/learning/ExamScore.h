// The score of a simulated exam: whether it is passed, and the result that
// the result window shows and the exam history keeps. Multiple-choice
// questions are judged all or nothing, so a question is either right or
// wrong; an unanswered question counts as wrong.
//
// Contract: pure functions in exact integers - a pass needs at least
// passPercent % of the questions right (80 % of 70: 56 pass, 55 fail).
#pragma once

#include "app/learning/QuestionBlocks.h"

#include <QDateTime>
#include <QStringList>

#include <vector>

struct TBlockScore {
    int Block = 0;
    int Right = 0;
    int Questions = 0;
};

struct TExamResult {
    QDateTime Started;
    int Questions = 0;
    int Right = 0;
    int PassPercent = 0;
    bool Passed = false;
    int SecondsUsed = 0;
    bool TimedOut = false;
    quint32 Seed = 0;
    // The numbers answered wrongly or not at all, in exam order.
    QStringList Wrong;
    // Only the blocks the exam had questions of, in block order.
    std::vector<TBlockScore> Blocks;
};

// False for an exam without questions.
bool ExamPassed(int right, int questions, int passPercent);
// The fewest right answers that pass.
int RightNeededToPass(int questions, int passPercent);

// Fills Questions, Right, Passed, Wrong and Blocks from the questions in
// exam order and whether each was answered right (missing entries: not
// answered); PassPercent must be set.
void ScoreAnswers(TExamResult& result, const QStringList& questions, const std::vector<bool>& right,
                  const TQuestionBlocks& blocks);

// Seconds as "mm:ss" (minutes may run past 59: "125:00").
QString MinutesSeconds(int seconds);
