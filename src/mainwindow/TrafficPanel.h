#pragma once

#include <QLabel>

namespace nimbrel {

// One of the two byte-count panels: a caption on a raised panel whose
// background lights up while bytes flow.
class TrafficPanel : public QLabel {
    Q_OBJECT
public:
    TrafficPanel(const QString& name, const QString& caption, QWidget* parent = nullptr);

    // An invalid colour means the normal button face.
    void showCount(const QString& caption, const QColor& colour);
    QColor background() const;
};

}  // namespace nimbrel
