/*
 * Loads and saves the three exam settings in the per-user settings file. Any value outside its
 * range falls back to the member initialiser of TExamSettings.
 */
#include "app/learning/ExamSettings.h"

#include "app/placement/FormPlacement.h"
#include "app/placement/RegIniFile.h"

namespace {

const QString Section = QStringLiteral("Pruefung");
const QString QuestionsKey = QStringLiteral("Fragen");
const QString MinutesKey = QStringLiteral("Minuten");
const QString PassPercentKey = QStringLiteral("Bestehensgrenze");

int ReadInRange(const TRegIniFile& ini, const QString& key, int low, int high, int fallback) {
    const int value = ini.ReadInteger(Section, key, fallback);
    // Both ends count as in range: for the questions, 0 or 1000 gives the fallback 70, while 1 and
    // 999 are kept.
    return value >= low && value <= high ? value : fallback;
}

}  // namespace

TExamSettings LoadExamSettings() {
    const TRegIniFile ini(TFormPlacement::StoreFileName());
    // Built only for its member initialisers, which are the fallbacks of the three keys.
    const TExamSettings defaults;
    TExamSettings settings;
    settings.Questions = ReadInRange(ini, QuestionsKey, 1, MaxExamQuestions, defaults.Questions);
    settings.Minutes = ReadInRange(ini, MinutesKey, 1, MaxExamMinutes, defaults.Minutes);
    settings.PassPercent = ReadInRange(ini, PassPercentKey, 1, 100, defaults.PassPercent);
    return settings;
}

void SaveExamSettings(const TExamSettings& settings) {
    TRegIniFile ini(TFormPlacement::StoreFileName());
    ini.WriteInteger(Section, QuestionsKey, settings.Questions);
    ini.WriteInteger(Section, MinutesKey, settings.Minutes);
    ini.WriteInteger(Section, PassPercentKey, settings.PassPercent);
    // Writes the three values out together once all are set.
    ini.UpdateFile();
}
