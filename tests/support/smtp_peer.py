#!/usr/bin/python3
"""SMTP peers for the mail tests, all on 127.0.0.1.

  smtp_peer.py serve DIR     a real server (aiosmtpd): plain with AUTH LOGIN, implicit TLS with a
                             certificate for localhost/127.0.0.1, and implicit TLS with a certificate
                             for another name, both issued by a test CA made here with openssl
                             (DIR/ca.pem). Prints "ready PLAIN TLS WRONGNAME" (the ports), stores
                             every mail as DIR/mail-N.json and appends one line per EHLO, login,
                             sender, recipient and DATA command to DIR/events.log. Runs until stdin
                             closes or it is terminated. Two addresses make it misbehave as servers
                             out there do: a sender whose mailbox is "twice" has MAIL FROM answered
                             with two "250" lines, and recipients at "refused.invalid" are refused
                             with "550".
  smtp_peer.py script NAME   a scripted server for the fault cases: prints "ready PORT", takes
                             connections one after the other, prints "connected", then "got LINE"
                             for every line the client sends, and "closed" when it goes away.
  smtp_peer.py full          a server that never completes a connection: it listens with a backlog
                             of one and fills it itself, so every further connect hangs unanswered
                             (Linux drops the SYN). Prints "ready PORT"; runs until stdin closes.
  smtp_peer.py parse FILE    reads a stored mail with the email package and prints it as JSON: one
                             this server stored (mail-N.json), or one tools/mail-catcher kept
                             (mail-NNNN.eml, the envelope in its X-Envelope-From/-To headers).
"""

import asyncio
import base64
import json
import os
import socket
import ssl
import subprocess
import sys
import time

USER = "meter@example.com"
PASSWORD = "s3cret-pw"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def make_certificates(folder):
    """A CA and two server certificates it signs: one for this host, one for another name."""
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "30",
            "-subj", "/CN=Pelmarovisto Test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    for name, san in (("server", "IP:127.0.0.1,DNS:localhost"), ("wrong", "DNS:mail.wrong.invalid")):
        with open(os.path.join(folder, name + ".ext"), "w") as ext:
            ext.write("subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"
                      "keyUsage=critical,digitalSignature\n" % san)
        openssl("req", *ec, "-keyout", name + ".key", "-out", name + ".csr",
                "-subj", "/CN=" + san.split(",")[0].split(":")[1], cwd=folder)
        openssl("x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-out", name + ".pem", "-days", "30", "-extfile", name + ".ext",
                cwd=folder)


def serve(folder):
    from aiosmtpd.controller import Controller
    from aiosmtpd.smtp import SMTP, AuthResult

    make_certificates(folder)
    events = os.path.join(folder, "events.log")
    count = [0]

    def log(line):
        with open(events, "a") as f:
            f.write(line + "\n")

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (mechanism == "LOGIN" and auth_data.login == USER.encode()
              and auth_data.password == PASSWORD.encode())
        log("login %s %s" % (mechanism, "ok" if ok else "refused"))
        # handled=False lets the server answer 535 itself on a refusal.
        return AuthResult(success=ok, handled=False)

    class Handler:
        async def handle_EHLO(self, server, session, envelope, hostname, responses):
            log("ehlo %s" % hostname)
            session.host_name = hostname
            return responses

        async def handle_MAIL(self, server, session, envelope, address, mail_options):
            log("mail %s" % address)
            envelope.mail_from = address
            envelope.mail_options.extend(mail_options)
            # One write with both lines, so the second is waiting when the client sends RCPT.
            return "250 OK\r\n250 OK" if address.split("@")[0] == "twice" else "250 OK"

        async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
            if address.endswith("@refused.invalid"):
                log("rcpt %s refused" % address)
                return "550 5.1.1 mailbox unavailable"
            log("rcpt %s ok" % address)
            envelope.rcpt_tos.append(address)
            envelope.rcpt_options.extend(rcpt_options)
            return "250 OK"

        async def handle_DATA(self, server, session, envelope):
            count[0] += 1
            mail = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "ehlo": session.host_name,
                "authenticated": bool(session.authenticated),
                "data": base64.b64encode(envelope.original_content).decode(),
            }
            path = os.path.join(folder, "mail-%d.json" % count[0])
            with open(path + ".part", "w") as f:
                json.dump(mail, f)
            os.replace(path + ".part", path)
            return "250 OK queued"

    def tls_context(name):
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(os.path.join(folder, name + ".pem"), os.path.join(folder, name + ".key"))
        return context

    class LoggingSMTP(SMTP):
        # DATA is logged whether or not the server takes it: a client must not send it at all
        # after a refused recipient.
        async def smtp_DATA(self, arg):
            log("data")
            await super().smtp_DATA(arg)

    class LoggingController(Controller):
        def factory(self):
            return LoggingSMTP(self.handler, **self.SMTP_kwargs)

    common = dict(hostname="127.0.0.1", authenticator=authenticator, auth_require_tls=False,
                  decode_data=False)
    controllers = []
    for context in (None, tls_context("server"), tls_context("wrong")):
        for attempt in range(20):
            controller = LoggingController(Handler(), port=free_port(), ssl_context=context, **common)
            try:
                controller.start()
                break
            except Exception:
                time.sleep(0.05)
        controllers.append(controller)
    print("ready %s" % " ".join(str(c.port) for c in controllers), flush=True)
    try:
        sys.stdin.read()
    except KeyboardInterrupt:
        pass
    for controller in controllers:
        controller.stop()


# Scripted replies. Each entry is a list of chunks sent in turn; a number pauses that many seconds,
# so a reply can arrive in pieces; CLOSE ends the connection there (those scenarios' names end in
# "-close"). None means no answer at all.
CLOSE = object()
DEFAULT = {
    "greeting": ["220 scripted ready\r\n"],
    "ehlo": ["250-scripted\r\n250 AUTH LOGIN\r\n"],
    "auth": ["334 VXNlcm5hbWU6\r\n"],
    "user": ["334 UGFzc3dvcmQ6\r\n"],
    "password": ["235 ok\r\n"],
    "mail": ["250 sender ok\r\n"],
    "rcpt": ["250 recipient ok\r\n"],
    "data": ["354 go ahead\r\n"],
    "message": ["250 queued\r\n"],
    "quit": ["221 bye\r\n"],
}

REJECTED = "550 5.1.1 <one@example.com>: Recipient address rejected\r\n"
SHUTDOWN = "421 4.3.2 Service shutting down\r\n"

SCENARIOS = {
    "plain": {},
    "twolinegreeting": {"greeting": ["220-scripted first line\r\n", 0.2, "220 scripted ready\r\n"]},
    "greetingtwice": {"greeting": ["220 scripted ready\r\n220 scripted ready\r\n"]},
    "greeting554": {"greeting": ["554 no service here\r\n"]},
    # The EHLO reply in pieces, one of them cut inside a line.
    "splitehlo": {"ehlo": ["250-scri", 0.3, "pted\r\n250-SIZE 10", 0.3, "00\r\n250 AUTH LOGIN\r\n"]},
    "silentgreeting": {"greeting": None},
    "silentmail": {"mail": None},
    # DATA taken and never answered: the client waits inside the mail.
    "silentdata": {"data": None},
    "secondrcptrefused": {"rcpt": [["250 first ok\r\n"], ["550 no such user\r\n"], ["250 third ok\r\n"]]},
    # A refusal whose text holds "250" elsewhere than at its start.
    "refusal250": {"mail": ["550 sender refused, not 250 at all\r\n"]},
    # The first connection is turned away, the later ones are served.
    "firstrefused": {"greeting": [["554 busy, try later\r\n"], ["220 scripted ready\r\n"]]},
    # MAIL FROM answered twice in one write: the second "250" waits when RCPT TO goes out.
    "mailtwice": {"mail": ["250 sender ok\r\n250 sender ok\r\n"]},
    "mailtwicercptrefused": {"mail": ["250 sender ok\r\n250 sender ok\r\n"],
                             "rcpt": [["550 no such user\r\n"], ["250 recipient ok\r\n"]]},
    # MAIL FROM's reply given again in one write with the first recipient's refusal: the repeat comes
    # where RCPT TO's answer is awaited, and the refusal behind it; at once, or 300 ms late.
    "rcptrefusedbehindrepeat": {"rcpt": [["250 sender ok\r\n" + REJECTED], ["250 recipient ok\r\n"]]},
    "rcptrefusedbehindlaterepeat": {"rcpt": [[0.3, "250 sender ok\r\n" + REJECTED], ["250 recipient ok\r\n"]]},
    # The repeat 300 ms late in a write of its own, RCPT TO's refusal in the next.
    "rcptrefusedafterlaterepeat": {"mail": ["250 sender ok\r\n", 0.3, "250 sender ok\r\n"],
                                   "rcpt": [[REJECTED], ["250 recipient ok\r\n"]]},
    # The refusal behind a repeat cut short: its end comes only when the next command has gone.
    "rcptrefusalcut": {"rcpt": [["250 sender ok\r\n550 5.1.1 <one@exa", 0.3, "mple.com>: rejected\r\n"],
                                ["250 recipient ok\r\n"]]},
    # A refusal behind the prompt for the password that quotes the user name as it was sent.
    "refusalafteruser": {"user": ["334 UGFzc3dvcmQ6\r\n535 5.7.8 %s unknown\r\n"
                                  % base64.b64encode(USER.encode()).decode()]},
    # A refusal behind the message's acceptance: which of the two answers the message is unknown.
    "refusalaftermessage": {"message": ["250 queued\r\n554 5.7.1 message refused\r\n"]},
    # A server shutting down behind the message's acceptance (a 421 may come at any time): in the
    # same write, the connection left open or closed; 300 ms later, then closed; with a refusal
    # behind it; and the acceptance alone, the connection closed before QUIT.
    "shutdownaftermessage": {"message": ["250 2.0.0 Ok: queued\r\n" + SHUTDOWN]},
    "shutdownaftermessage-close": {"message": ["250 2.0.0 Ok: queued\r\n" + SHUTDOWN, CLOSE]},
    "lateshutdownaftermessage-close": {"message": ["250 2.0.0 Ok: queued\r\n", 0.3, SHUTDOWN, CLOSE]},
    "shutdownrefusalaftermessage": {"message": ["250 2.0.0 Ok: queued\r\n" + SHUTDOWN
                                                + "554 5.7.1 message refused\r\n"]},
    "aftermessage-close": {"message": ["250 2.0.0 Ok: queued\r\n", CLOSE]},
    # Other 4xx codes behind the message's acceptance are no shutdown notice: the server may have
    # failed to keep the mail after all (a local error, no storage left).
    "localerroraftermessage": {"message": ["250 2.0.0 Ok: queued\r\n"
                                           "451 4.3.0 Error: queue file write error\r\n"]},
    "nostorageaftermessage": {"message": ["250 2.0.0 Ok: queued\r\n"
                                          "452 4.3.1 Insufficient system storage\r\n"]},
    # The same notice behind the sender's acceptance: the mail has not been taken.
    "shutdownaftermail": {"mail": ["250 sender ok\r\n" + SHUTDOWN]},
    # A line no command asked for, in one write with the EHLO reply.
    "strayafterehlo": {"ehlo": ["250-scripted\r\n250 AUTH LOGIN\r\n250 scripted again\r\n"]},
    "refusalafterehlo": {"ehlo": ["250-scripted\r\n250 AUTH LOGIN\r\n554 5.7.1 stray refusal\r\n"]},
    # The stray line 300 ms late: AUTH LOGIN has gone out by then.
    "strayafterehlolate": {"ehlo": ["250-scripted\r\n250 AUTH LOGIN\r\n", 0.3, "250 scripted again\r\n"]},
}


def pick(replies, index):
    """The replies of the index-th use where a list of lists gives one per use."""
    if replies and isinstance(replies[0], list):
        return replies[min(index, len(replies) - 1)]
    return replies


def scripted(name):
    scenario = dict(DEFAULT)
    scenario.update(SCENARIOS[name])
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(5)
    print("ready %d" % server.getsockname()[1], flush=True)

    def play(conn, chunks):
        """False when the script closed the connection."""
        if chunks is None:
            return True
        for index, chunk in enumerate(chunks):
            if chunk is CLOSE:
                # The client may have gone first.
                try:
                    conn.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return False
            if isinstance(chunk, (int, float)):
                time.sleep(chunk)
            else:
                # Text right before a CLOSE is held back (MSG_MORE) and goes out with the end of the
                # connection in one segment: the client finds the connection closed once it has read
                # the text, never between the two.
                closing = index + 1 < len(chunks) and chunks[index + 1] is CLOSE
                conn.sendall(chunk.encode(), socket.MSG_MORE if closing else 0)
        return True

    connections = 0
    while True:
        conn, _ = server.accept()
        print("connected", flush=True)
        rcpt = 0
        state = "command"
        stream = conn.makefile("rb")
        play(conn, pick(scenario["greeting"], connections))
        connections += 1
        # A client that gives up early may have reset the connection by the time an answer goes.
        try:
            for raw in stream:
                line = raw.decode("latin-1").rstrip("\r\n")
                print("got " + line.encode("unicode_escape").decode(), flush=True)
                if state == "data":
                    if line == ".":
                        state = "command"
                        if not play(conn, scenario["message"]):
                            break
                    continue
                verb = line.split(" ")[0].split(":")[0].upper()
                if state == "user":
                    state = "password"
                    play(conn, scenario["user"])
                elif state == "password":
                    state = "command"
                    play(conn, scenario["password"])
                elif verb == "EHLO":
                    play(conn, scenario["ehlo"])
                elif verb == "AUTH":
                    state = "user"
                    play(conn, scenario["auth"])
                elif verb == "MAIL":
                    play(conn, scenario["mail"])
                elif verb == "RCPT":
                    play(conn, pick(scenario["rcpt"], rcpt))
                    rcpt += 1
                elif verb == "DATA":
                    state = "data"
                    play(conn, scenario["data"])
                elif verb == "QUIT":
                    play(conn, scenario["quit"])
                    break
        except (ConnectionResetError, BrokenPipeError):
            pass
        conn.close()
        print("closed", flush=True)


def full():
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(0)
    port = server.getsockname()[1]
    # Never accepted: it holds the one place of the backlog.
    filler = socket.create_connection(("127.0.0.1", port))
    print("ready %d" % port, flush=True)
    try:
        sys.stdin.read()
    except KeyboardInterrupt:
        pass
    filler.close()
    server.close()


def parse(path):
    import email
    import email.policy

    if path.endswith(".eml"):
        import email.utils

        with open(path, "rb") as f:
            message = email.message_from_binary_file(f, policy=email.policy.default)
        stored = {
            "mail_from": email.utils.parseaddr(str(message["x-envelope-from"]))[1],
            "rcpt_tos": [a for _, a in email.utils.getaddresses([str(message["x-envelope-to"])])],
            "ehlo": None,
            "authenticated": None,
        }
    else:
        with open(path) as f:
            stored = json.load(f)
        raw = base64.b64decode(stored["data"])
        message = email.message_from_bytes(raw, policy=email.policy.default)
    sender = message["from"].addresses[0]
    out = {
        "mail_from": stored["mail_from"],
        "rcpt_tos": stored["rcpt_tos"],
        "ehlo": stored["ehlo"],
        "authenticated": stored["authenticated"],
        "date": str(message["date"]),
        "user_agent": str(message["user-agent"]),
        "to": [a.addr_spec for a in message["to"].addresses],
        "from_name": sender.display_name,
        "from_address": sender.addr_spec,
        "subject": str(message["subject"]),
        "content_type": message.get_content_type(),
        "defects": [type(d).__name__ for d in message.defects],
        "parts": [],
    }
    for part in message.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        out["parts"].append({
            "content_type": part.get_content_type(),
            "filename": part.get_filename(),
            "text": payload.decode("utf-8", "replace"),
            "bytes": base64.b64encode(payload).decode(),
        })
    print(json.dumps(out))


if __name__ == "__main__":
    command, argument = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None
    if command == "full":
        full()
    elif command == "serve":
        serve(argument)
    elif command == "script":
        scripted(argument)
    elif command == "parse":
        parse(argument)
    else:
        sys.exit("unknown command " + command)
