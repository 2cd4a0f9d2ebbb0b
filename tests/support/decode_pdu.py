#!/usr/bin/python3
# Decodes SMS-SUBMIT PDUs with python3-gammu, a decoder independent of the program: one JSON object
# per argument (the PDU as sent after AT+CMGS, service-centre octet first), on one line each.
import json
import sys

import gammu

for pdu in sys.argv[1:]:
    try:
        sms = gammu.DecodePDU(bytes.fromhex(pdu), SMSC=True)
        print(json.dumps({"number": sms["Number"], "text": sms["Text"], "coding": sms["Coding"],
                          "type": sms["Type"], "length": sms["Length"], "validity": sms["SMSC"]["Validity"]}))
    except Exception as error:  # gammu reports a corrupt PDU with its own error types
        print(json.dumps({"error": type(error).__name__}))
