// The draw of a simulated exam: questions taken at random from the topic
// blocks 1 to 18 in proportion to each block's share of the question table.
// Each block gets count x its share, rounded down; the questions still
// missing go one each to the blocks with the largest remainders (on equal
// remainders, to the lower block). Questions of no block (block 0) are never
// drawn. When the table has no more questions than asked, all are drawn.
//
// Contract: a pure function of its arguments. The same blocks, count and
// seed give the same list on every platform and compiler: the draw uses only
// the raw output of std::mt19937 and its own unbiased bounded draw, and it
// orders each block's numbers before drawing from them. The list comes in
// random (seeded) order and holds no number twice.
#pragma once

#include "app/QuestionTable.h"
#include "app/learning/QuestionBlocks.h"

#include <QStringList>

#include <array>

// The number of questions each block 1..18 gives (index 0 for block 1).
std::array<int, TopicBlockCount> ExamQuotas(const std::array<int, TopicBlockCount>& blockSizes, int count);

QStringList DrawExamQuestions(const TQuestionBlocks& blocks, int count, quint32 seed);

// A fresh seed for the next exam.
quint32 NewExamSeed();
