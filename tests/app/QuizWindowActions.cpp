/*
 * Makes the modal-script steps for the quiz windows. The initializer-list overload wraps its
 * values in a QList, so both Tick({1, 3}) and Tick({}) reach the same clicking lambda.
 */
#include "QuizWindowActions.h"

#include "app/FrageFUnit.h"

#include <QCheckBox>
#include <QPushButton>

TModalScript::TAction Tick(std::initializer_list<int> rows) { return Tick(QList<int>(rows)); }

TModalScript::TAction Tick(const QList<int>& rows) {
    return [rows](QDialog&) {
        for (int row : rows) QTest::mouseClick(FrageForm->AnswerCheck(row), Qt::LeftButton, {}, QPoint(5, 8));
        QTest::mouseClick(FrageForm->BitBtn1, Qt::LeftButton);
    };
}

TModalScript::TAction Click(QPushButton* const* button) {
    return [button](QDialog&) { QTest::mouseClick(*button, Qt::LeftButton); };
}

TModalScript::TAction CloseWith(int result) {
    return [result](QDialog& window) { window.done(result); };
}
