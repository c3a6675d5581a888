#pragma once
// For tests that look at what a form put on screen: the framework does not
// hand out its native windows.
#include "forms/Form.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <string>

// The top-level widget of `form`, recognised by a caption set for the
// search; null when it has none.
inline QWidget* FormWindowOf(TForm* form) {
    const std::string caption = form->Caption();
    const QString marker = QStringLiteral("form-window-search-%1").arg(quintptr(form));
    form->SetCaption(marker.toStdString());
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle() == marker) found = w;
    form->SetCaption(caption);
    return found;
}
