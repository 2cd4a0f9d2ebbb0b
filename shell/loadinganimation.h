#pragma once

class QWidget;

/// The settings pages' "working" sign after a confirmed change: the page is disabled and a spinning
/// picture plays over it for one second, then the page is enabled again and the picture removed.
/// Label and movie belong to `page`, so a page closed within the second takes them along and the
/// timer never reaches it.
void showLoadingAnimation(QWidget *page);
