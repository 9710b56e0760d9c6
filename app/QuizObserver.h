// TQuizObserver: what a quiz run tells about its answers while it runs, for
// whoever keeps a record of them. The run calls AnswerJudged once for every
// answer it judges, multiple-choice or written, right after counting it.
//
// Contract: an observer must not throw and must not touch the quiz windows
// or the question table; the run's behaviour does not depend on it.
#pragma once

#include <QString>

class TQuizObserver {
public:
    virtual ~TQuizObserver() = default;
    virtual void AnswerJudged(const QString& number, bool right) noexcept = 0;
};
