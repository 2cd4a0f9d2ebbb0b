#pragma once

#include <QPushButton>
#include <QString>

class QEnterEvent;

/// A navigation entry of the main window's tool box. A press selects it and reports it to the
/// window; the press is also passed on to the parents (so the window can be dragged from it), and
/// the button never enters the push button's own pressed state nor emits clicked().
class MToolBtn : public QPushButton
{
    Q_OBJECT

public:
    MToolBtn(const QString &iconPath, const QString &text, int index, QWidget *parent = nullptr);

    /// Marks the button as the chosen entry (down, "selected" look) or clears that mark.
    void setSelected(bool on);
    bool isSelected() const { return selected; }
    int entryIndex() const { return index; }

Q_SIGNALS:
    /// Emitted on every mouse press.
    void ssed();
    /// Carries the button itself, after it has selected itself.
    void signal_parent(void *button);

public Q_SLOTS:
    void slot_ssed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyLook();

    bool selected = false;
    bool hovered = false;
    int index;
    QString iconPath;
};
