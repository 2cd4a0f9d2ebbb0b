#pragma once

#include "pendingpage.h"

/// The control parameter page of the factory window; its rows are still to come.
class ControlParamDialog : public PendingPage
{
    Q_OBJECT

public:
    explicit ControlParamDialog(QWidget *parent = nullptr);
};
