#pragma once

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>

/// What minimising does: hide the window while the settings send it to the tray and a tray is there
/// to bring it back; otherwise the window is minimised.
bool minimiseHidesWindow();

/// What closing (the close button, "Exit") does: close the window while the settings say closing ends
/// it, or when no tray could bring a hidden window back; otherwise hide it.
bool closeEndsWindow();

/// A push button that owns a menu and pops it up below itself when clicked.
class QPopButton : public QPushButton
{
    Q_OBJECT

public:
    explicit QPopButton(QWidget *parent = nullptr);

    /// The button's menu, for its user to fill.
    QMenu *popupMenu() const { return menu; }

public Q_SLOTS:
    /// Runs the menu with its top-left corner at the middle of the button's lower edge; the chosen
    /// entry has run when this returns.
    void popmenu();

private:
    QMenu *menu;
};

/// The common part of the image buttons of a frameless window's title bar: a label, a child of the
/// window it serves, that changes its picture as the pointer enters, leaves, presses and releases,
/// and reports a left-button release as a click. Its presses never reach the window, so they start
/// no drag.
class TitleBarImageButton : public QLabel
{
    Q_OBJECT

public:
    /// The looks are style sheets for: pointer in, pointer out, left button down.
    TitleBarImageButton(QWidget *window, const char *enterLook, const char *leaveLook, const char *downLook);

    QWidget *servedWindow() const { return target; }

Q_SIGNALS:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QWidget> target;
    const char *enterLook;
    const char *leaveLook;
    const char *downLook;
};

/// The minimise button: hides the window while the program settings send it to the tray (and a tray
/// is there to bring it back), minimises it otherwise.
class MinimumButton : public TitleBarImageButton
{
    Q_OBJECT

public:
    explicit MinimumButton(QWidget *window);

public Q_SLOTS:
    void slotclicked();
};

/// The close button of every frameless window: closes the window while the program settings say
/// closing ends it (or no tray could bring a hidden window back), hides it otherwise. A dialog in a
/// modal run ends that run unaccepted either way.
class MaximumButton : public TitleBarImageButton
{
    Q_OBJECT

public:
    explicit MaximumButton(QWidget *window);

public Q_SLOTS:
    void closeslots();
};
