#pragma once

/// Every wait of the modem dialogue and of the SMS worker, in milliseconds. The defaults are the
/// times the modem modules need; tests shorten them so that failures do not take minutes.
struct ModemTimings
{
    int passWaitMs = 1000;      ///< the worker's wait at the top of each pass
    int noPortPauseMs = 500;    ///< the worker's pause when there is no port to use
    int pollMs = 100;           ///< one poll of a reply read; this long a silence ends a reply
    int portTimeoutMs = 10;     ///< the serial port's own read time-out, and its write time-out per byte
    int writeRetryMs = 100;     ///< pause before a failed command write is tried again
    int writeTries = 3;         ///< tries of one command write
    int escapePauseMs = 200;    ///< after ESC, for a module leaving message entry to settle
    int initReplyMs = 1000;     ///< reply to each initialisation command
    int initPauseMs = 500;      ///< pause after each of the first three initialisation steps
    int infoReplyMs = 2000;     ///< reply to each module-information query
    int promptReplyMs = 10000;  ///< the "> " prompt after AT+CMGS
    int confirmReplyMs = 10000; ///< the confirmation after the PDU
    int restartReplyMs = 2000;  ///< one read while waiting for the module's start-up notice
    int restartReads = 10;      ///< reads of that length before a restart is given up waiting for
    int sendAttempts = 3;       ///< submission attempts per number and message
};
