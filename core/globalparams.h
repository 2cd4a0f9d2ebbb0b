#pragma once

/// Start-up loading, in order: folders, event texts, then the PublicParam, CommunicationSet,
/// EmailSet and SMSSet groups of param.ini. Runs on the GUI thread before any worker exists.
void initGlobalParams();
