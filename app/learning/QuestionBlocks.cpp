/*
 * Maps each question number to its topic block in one walk over the question table.
 */
#include "app/learning/QuestionBlocks.h"

#include "app/QuestionTable.h"
#include "dataset/DataSet.h"

TQuestionBlocks ReadQuestionBlocks(ds::TDataSet& questions) {
    TQuestionBlocks blocks;
    for (questions.First(); !questions.Eof(); questions.Next()) {
        const QString number = QString::fromStdString(questions.Fields()[1].AsString());
        // A repeated number keeps the block of its last record.
        blocks.insert(number, TopicBlockOf(questions.Fields()[0].AsString()).value_or(0));
    }
    return blocks;
}
