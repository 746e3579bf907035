#pragma once

#include <QLabel>

namespace nimbrel {

// The "Direct" indicator: green and raised while the receiver is not in
// direct mode, lime and lowered while it is. A click asks to invert it; the
// owner decides and sets the look.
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

private:
    bool direct_ = false;
};

}  // namespace nimbrel
