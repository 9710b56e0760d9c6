// The topic block of every question in the question table, by question
// number, for the learning queries: they keep the history of every number
// ever answered but show only the questions the table still has.
#pragma once

#include <QHash>
#include <QString>

namespace ds {
class TDataSet;
}

// Question number -> topic block 1..18, or 0 for a question whose chapter
// names no block.
using TQuestionBlocks = QHash<QString, int>;

// Reads KAPITEL and FrageNr of every record; the table is only read, and its
// cursor is left at the end.
TQuestionBlocks ReadQuestionBlocks(ds::TDataSet& questions);
