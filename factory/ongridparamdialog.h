#pragma once

#include "pendingpage.h"

/// The on-grid parameter page of the factory window; its rows are still to come.
class OnGridParamDialog : public PendingPage
{
    Q_OBJECT

public:
    explicit OnGridParamDialog(QWidget *parent = nullptr);
};
