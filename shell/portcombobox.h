#pragma once

#include <QComboBox>

/// A combo box for names that can be longer than its field, such as serial-port paths: the field
/// shows the end of the chosen name where the whole does not fit, the field's tooltip names it whole,
/// and the open list is as wide as its longest entry. The items and their data are those of any
/// combo box.
class PortComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit PortComboBox(QWidget *parent = nullptr);

    void showPopup() override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
