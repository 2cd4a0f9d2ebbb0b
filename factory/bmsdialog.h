#pragma once

#include "pendingpage.h"

/// The battery-management values page of the factory window; its rows are still to come.
class BMSDialog : public PendingPage
{
    Q_OBJECT

public:
    explicit BMSDialog(QWidget *parent = nullptr);
};
