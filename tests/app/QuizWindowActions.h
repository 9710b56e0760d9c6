// Steps for TModalScript that answer the quiz windows as a user does: tick
// answer rows of the question window and press "Beantworten", click a
// button, or close a window with a result.
#pragma once

#include "TestSupport.h"

#include <QList>

#include <initializer_list>

class QPushButton;

// Ticks the given answer rows (none for an answer without ticks) and answers.
TModalScript::TAction Tick(std::initializer_list<int> rows);
TModalScript::TAction Tick(const QList<int>& rows);
// button points at the window's member, so a button made later is found.
TModalScript::TAction Click(QPushButton* const* button);
TModalScript::TAction CloseWith(int result);
