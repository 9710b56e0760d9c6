/*
 * Lays out three spin boxes and a seed field, fills them from the stored settings, and reads them
 * back. done checks every close. A close with mrOk goes through only when Seed() parses the field;
 * otherwise the window stays open. So a caller whose exec returned mrOk can dereference Seed()
 * directly.
 */
#include "app/ExamSetupForm.h"

#include "app/Dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

constexpr int FieldLeft = 176;

QSpinBox* MakeSpinBox(QWidget* parent, int top, int maximum) {
    auto* box = new QSpinBox(parent);
    // Every field starts at 1, so 0 questions, 0 minutes or a 0 % pass mark cannot be entered.
    box->setRange(1, maximum);
    box->setGeometry(FieldLeft, top, 81, 21);
    return box;
}

}  // namespace

TExamSetupForm::TExamSetupForm(QWidget* parent) : TModalForm(QStringLiteral("Prüfung simulieren"), 352, 196, parent) {
    QuestionsLabel = MakeLabel(this, QStringLiteral("Anzahl der Fragen:"), 16, 20);
    QuestionsEdit = MakeSpinBox(this, 16, MaxExamQuestions);
    MinutesLabel = MakeLabel(this, QStringLiteral("Zeit in Minuten:"), 16, 52);
    MinutesEdit = MakeSpinBox(this, 48, MaxExamMinutes);
    PassLabel = MakeLabel(this, QStringLiteral("Bestehensgrenze in %:"), 16, 84);
    PassEdit = MakeSpinBox(this, 80, 100);
    SeedLabel = MakeLabel(this, QStringLiteral("Startwert der Auswahl:"), 16, 116);
    SeedEdit = new QLineEdit(this);
    SeedEdit->setGeometry(FieldLeft, 112, 121, 21);
    // Ten characters are enough for the largest 32-bit value, 4294967295.
    SeedEdit->setMaxLength(10);
    Bevel1 = MakeBevel(this, {0, 146, 352, 50});
    StartButton = MakeModalButton(this, QStringLiteral("Prüfung starten"), {48, 159, 137, 25}, mrOk);
    CancelButton = MakeModalButton(this, QStringLiteral("Abbrechen"), {192, 159, 113, 25}, mrCancel);
}

void TExamSetupForm::Fill(const TExamSettings& settings, quint32 seed) {
    QuestionsEdit->setValue(settings.Questions);
    MinutesEdit->setValue(settings.Minutes);
    PassEdit->setValue(settings.PassPercent);
    SeedEdit->setText(QString::number(seed));
}

TExamSettings TExamSetupForm::Settings() const {
    return {QuestionsEdit->value(), MinutesEdit->value(), PassEdit->value()};
}

std::optional<quint32> TExamSetupForm::Seed() const {
    bool ok = false;
    const QString text = SeedEdit->text().trimmed();
    const qulonglong value = text.toULongLong(&ok);
    // toULongLong takes a leading "+"; only digits make a seed.
    if (!ok || text.isEmpty() || !text.front().isDigit() || value > 0xFFFFFFFFull) return std::nullopt;
    return static_cast<quint32>(value);
}

void TExamSetupForm::done(int result) {
    // Only closing with mrOk is checked; cancelling closes whatever the field holds.
    if (result == mrOk && !Seed()) {
        Dialogs().ShowMessage(this, QStringLiteral("Der Startwert muss eine ganze Zahl von 0 bis 4294967295 sein."),
                              QStringLiteral("Prüfung simulieren"));
        SeedEdit->setFocus();
        return;
    }
    TModalForm::done(result);
}
