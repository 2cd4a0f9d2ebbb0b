#pragma once

#include "pendingpage.h"

/// The fault-protection page of the factory window; its rows are still to come.
class FaultParamDialog : public PendingPage
{
    Q_OBJECT

public:
    explicit FaultParamDialog(QWidget *parent = nullptr);
};
