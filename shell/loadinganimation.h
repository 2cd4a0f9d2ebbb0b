#pragma once

class QLabel;
class QWidget;

/// The settings pages' "working" sign after a confirmed change: the page is disabled and a spinning
/// picture plays over it for one second, then the page is enabled again and the picture removed.
/// Label and movie belong to `page`, so a page closed within the second takes them along and the
/// timer never reaches it.
void showLoadingAnimation(QWidget *page);

/// The same sign for work of unknown length: the page is disabled and the picture plays until
/// endLoadingAnimation() is given the label returned here.
QLabel *startLoadingAnimation(QWidget *page);
/// Enables the page again and removes the picture; a null label only enables the page.
void endLoadingAnimation(QWidget *page, QLabel *label);
