#pragma once

#include <QLabel>

namespace nimbrel {

// The "Direct" indicator: green and raised while the receiver is not in
// direct mode, lime and lowered while it is. A click, or Space or Enter
// while it has the keyboard focus, asks to invert it; the owner decides and
// sets the look. A screen reader hears its state in words ("Direct mode
// off") and sees it as a check box.
class DirectModePanel : public QLabel {
    Q_OBJECT
public:
    explicit DirectModePanel(QWidget* parent = nullptr);

    void setDirectLook(bool direct);
    bool directLook() const { return direct_; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void describe();

    bool direct_ = false;
};

}  // namespace nimbrel
