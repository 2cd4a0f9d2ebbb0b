#pragma once

#include "pendingpage.h"

/// The calibration page of the factory window; its rows are still to come.
class CalibrationDialog : public PendingPage
{
    Q_OBJECT

public:
    explicit CalibrationDialog(QWidget *parent = nullptr);
};
