/*
 * Scores a finished exam in whole numbers. ScoreAnswers walks the questions in exam order, counts
 * right answers overall and per topic block, lists the rest as wrong, and leaves the pass decision
 * to ExamPassed.
 */
#include "app/learning/ExamScore.h"

#include <map>

bool ExamPassed(int right, int questions, int passPercent) {
    // Cross-multiplied in 64 bits, so no percentage is rounded and no product overflows: 56 of 70
    // at 80 gives 5600 >= 5600.
    return questions > 0 && qint64(right) * 100 >= qint64(passPercent) * questions;
}

int RightNeededToPass(int questions, int passPercent) {
    const qint64 product = qint64(passPercent) * questions;
    // Adding 99 before dividing rounds up: 80 % of 70 is 5600, and (5600 + 99) / 100 = 56.
    return static_cast<int>((product + 99) / 100);
}

void ScoreAnswers(TExamResult& result, const QStringList& questions, const std::vector<bool>& right,
                  const TQuestionBlocks& blocks) {
    result.Questions = static_cast<int>(questions.size());
    result.Right = 0;
    result.Wrong.clear();
    std::map<int, TBlockScore> byBlock;
    for (qsizetype i = 0; i < questions.size(); ++i) {
        // A position past the end of right was never answered, so it counts as wrong.
        const bool ok = size_t(i) < right.size() && right[size_t(i)];
        // QHash::value gives 0 for a number missing from blocks; the ordered map later yields the
        // blocks in rising block number.
        TBlockScore& block = byBlock[blocks.value(questions[i])];
        ++block.Questions;
        if (ok) {
            ++result.Right;
            ++block.Right;
        } else {
            result.Wrong << questions[i];
        }
    }
    result.Blocks.clear();
    for (auto& [number, score] : byBlock) {
        score.Block = number;
        result.Blocks.push_back(score);
    }
    result.Passed = ExamPassed(result.Right, result.Questions, result.PassPercent);
}

QString MinutesSeconds(int seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
