#pragma once

#include <QString>
#include <QWidget>
#include <cstdlib>

// Saves a picture of the widget when ORVANEL_SCREENSHOTS names a folder, so that a person can look at it.
inline void Screenshot(QWidget* widget, const char* name) {
    if (const char* folder = std::getenv("ORVANEL_SCREENSHOTS"))
        widget->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name) +
                            QStringLiteral(".png"));
}
