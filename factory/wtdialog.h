#pragma once

#include "pendingpage.h"

/// The WT page of the factory window; its rows are still to come.
class WTDialog : public PendingPage
{
    Q_OBJECT

public:
    explicit WTDialog(QWidget *parent = nullptr);
};
