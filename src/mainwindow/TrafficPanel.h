#pragma once

#include <QLabel>

namespace nimbrel {

// One of the two byte-count panels: a caption on a raised panel whose
// background lights up while bytes flow. A screen reader reads it as words:
// its spoken name and the count ("Sent: 1.5 KB").
class TrafficPanel : public QLabel {
    Q_OBJECT
public:
    TrafficPanel(const QString& name, const QString& caption, QWidget* parent = nullptr);

    // An invalid colour means the normal button face, in the palette's colours;
    // a lit panel keeps dark text on its light colour, on dark desktops too.
    void showCount(const QString& caption, const QColor& colour);
    QColor background() const;

    // What the panel counts, in words ("Sent").
    void setSpokenName(const QString& name);

private:
    void describe();

    QString spokenName_;
};

}  // namespace nimbrel
