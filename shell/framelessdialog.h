#pragma once

#include <QDialog>

#include "shell/windowdrag.h"

class MaximumButton;

/// What the program's small frameless dialogs share: the main window's frame flags, a background
/// picture stretched over the whole dialog, the program icon, dragging from anywhere that is not a
/// control, and a MaximumButton as the close button.
class FramelessDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FramelessDialog(QWidget *parent = nullptr);

    MaximumButton *closeButton() const { return closer; }

protected:
    /// Run by the subclass once its form is built (the picture is scaled to the form's size).
    void setUpFrame(const char *background, const QRect &closeGeometry, const char *closeLook);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

    WindowDrag drag;

private:
    MaximumButton *closer = nullptr;
};
