/*
 * Runs one simulated exam as a fixed sequence. It checks the table for questions in blocks
 * 1..TopicBlockCount, shows the setup form, draws the questions from the seed, runs them through
 * TExamRun with an answer recorder, stores the result and shows the result form. Each step uses
 * the one before it. The seed is taken from the form only after exec returned mrOk, and the stored
 * result and the run's ticks feed the result window and its solution view.
 */
#include "app/ExamSimulation.h"

#include "app/Dialogs.h"
#include "app/ExamResultForm.h"
#include "app/ExamSetupForm.h"
#include "app/ExamSolutions.h"
#include "app/learning/AnswerRecorder.h"
#include "app/learning/ExamDraw.h"
#include "app/learning/ExamHistory.h"
#include "app/learning/ExamRun.h"

#include <algorithm>
#include <exception>

namespace {

const QString Caption = QStringLiteral("Prüfung simulieren");

bool HasExamQuestions(const TQuestionBlocks& blocks) {
    // Questions whose block lies outside 1..TopicBlockCount do not count, so a table holding only
    // those is refused.
    return std::any_of(blocks.cbegin(), blocks.cend(), [](int block) { return block >= 1 && block <= TopicBlockCount; });
}

void StoreResult(const TExamContext& context, const TExamResult& result) {
    try {
        TExamHistory(context.DataFolder).Add(result);
    } catch (const std::exception& e) {
        Dialogs().ShowMessage(context.Owner, ExamNotStoredText(QString::fromLocal8Bit(e.what())), Caption);
    }
}

}  // namespace

QString NoExamQuestionsText() {
    return QStringLiteral("Die Fragentabelle enthält keine Fragen der Themenblöcke 1 bis 18.");
}

QString ExamNotStoredText(const QString& reason) {
    return QStringLiteral("Das Prüfungsergebnis kann nicht gespeichert werden.\n\n") + reason;
}

bool SimulateExam(const TExamContext& context) {
    const TQuestionBlocks blocks = ReadQuestionBlocks(*context.Questions);
    if (!HasExamQuestions(blocks)) {
        Dialogs().ShowMessage(context.Owner, NoExamQuestionsText(), Caption);
        return false;
    }
    TExamSetupForm setup(context.Owner);
    setup.Fill(LoadExamSettings(), NewExamSeed());
    if (setup.exec() != mrOk) return false;
    const TExamSettings settings = setup.Settings();
    // The setup form's done lets mrOk through only with a parsed seed, so the optional holds a
    // value here.
    const quint32 seed = *setup.Seed();
    // Settings are saved only after the user has actually started an exam.
    SaveExamSettings(settings);

    const QStringList drawn = DrawExamQuestions(blocks, settings.Questions, seed);
    TAnswerRecorder recorder(context.DataFolder, TQuizMode::Exam, context.Owner);
    TExamRun run(*context.Questions, {context.Frage, context.Antwort, context.Owner}, &recorder, context.Clock);
    const TExamResult result = run.Run(drawn, settings, seed, blocks);
    StoreResult(context, result);

    // Only wrong answers to multiple-choice questions the table still holds can have their
    // solution shown.
    const QStringList solvable = SolvableQuestions(*context.Questions, result.Wrong);
    TExamResultForm form(context.SaveDialog, context.Owner);
    // The callback captures run and solvable by reference; both outlive form.exec, which is the
    // only place the callback can run.
    form.ShowSolutions = [&] { ShowExamSolutions(*context.Questions, context.Frage, context.Antwort, solvable, run.Ticks()); };
    form.Show(result, settings, !solvable.isEmpty());
    form.exec();
    // The return is true even when storing failed, because the exam was still taken.
    return true;
}
