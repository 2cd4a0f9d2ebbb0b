#pragma once

#include <memory>

#include "factory/parampage.h"

class QTimer;
namespace Ui {
class WTDialog;
}

/// The WT page of the factory window: the T and W tables (T1..T20, W1..W20), the lead-acid battery
/// management switch, the WT item count and the SOC value. Unlike the other pages it refreshes every
/// second, and only its current-value fields: what is typed in a preset stays until it is set.
class WTDialog : public ParamPage
{
    Q_OBJECT

public:
    explicit WTDialog(QWidget *parent = nullptr);
    ~WTDialog() override;

private:
    std::unique_ptr<Ui::WTDialog> ui;
    QTimer *refreshTimer;
};
