#include "ui/message_presenter.h"

#include <QMessageBox>

namespace wendalux {

void MessageBoxPresenter::ShowMessage(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kMessageTitle), text, QMessageBox::Ok,
                    owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace wendalux
