// The settings of a simulated exam that the user may change and that are
// remembered in the per-user settings file, section "Pruefung": the number
// of questions ("Fragen", 1 to 999), the time limit in minutes ("Minuten",
// 1 to 600) and the pass mark in percent ("Bestehensgrenze", 1 to 100).
//
// Contract: loading never fails for bad values - a missing value, one that
// is no whole number or one outside its range gives the default; it throws
// only what opening the settings file throws. Saving writes all three values
// and replaces the file in one step.
#pragma once

struct TExamSettings {
    int Questions = 70;
    int Minutes = 70;
    int PassPercent = 80;
};

inline constexpr int MaxExamQuestions = 999;
inline constexpr int MaxExamMinutes = 600;

TExamSettings LoadExamSettings();
void SaveExamSettings(const TExamSettings& settings);
