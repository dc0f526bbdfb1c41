#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target into corpus/<target>/.
Run again after changing an input layout; the files are committed."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


# ---- discovery replies: flags, then (16-bit length, datagram)...
def header(status=0, length=16, version=2, op=1):
    return struct.pack("<IIII", version, status, op, length)


def record(mac, model, ip, mask):
    return bytes(mac) + struct.pack("<H", model) + bytes(ip) + bytes(mask)


def datagrams(flags, *grams):
    return bytes([flags]) + b"".join(struct.pack("<H", len(g)) + g for g in grams)


good = header() + record([0, 0x20, 0x4A, 1, 2, 3], 49, [192, 0, 2, 10], [255, 255, 255, 0])
other = header() + record([0, 0x20, 0x4A, 1, 2, 4], 7777, [192, 0, 2, 11], [255, 255, 0, 0])
write("discovery_reply", "one-device", datagrams(0, good))
write("discovery_reply", "two-and-a-repeat", datagrams(0, good, other, good))
write("discovery_reply", "statuses-and-sizes",
      datagrams(0, header(status=4993), header(length=17) + b"x" * 17, good[:20], good + b"z",
                header(length=0)))
write("discovery_reply", "nearly-full-table", datagrams(3, good, other, good))

# ---- configuration edits: count, (kind, 5 values)..., the file


def value(text):
    raw = text.encode("latin-1")
    return bytes([255, len(raw)]) + raw  # past the typical ones: a length and the bytes


def op(kind, *values):
    values = list(values) + [""] * (5 - len(values))
    return bytes([kind]) + b"".join(value(v) for v in values)


def config(*lines, end="\r\n"):
    return "".join(line + end for line in lines)


default = config(
    "VERSION 1", "'|mngt|password' = ''", "'|mngt|sysname' = 'IPBuffer'",
    "'|mngt|location' = 'Lab |net|dns|dns1'", "'|mngt|contact' = 'admin@example.org'",
    "'|net|ether|eth0|ip' = '0.0.0.0'", "'|net|ether|eth0|netmask' = '255.255.255.0'",
    "'|net|dns|dns1' = '0.0.0.0'", "'|net|dns|dns2' = '0.0.0.0'",
    "CREATE '|net|route' 'Default Route'", "'|net|route|Default Route|network' = '0.0.0.0'",
    "'|net|route|Default Route|mask' = '0.0.0.0'",
    "'|net|route|Default Route|gateway' = '192.0.2.1'", "'|net|mail|server' = ''",
    "'|net|mail|host' = ''", "'|net|mail|from' = ''", "'|net|mail|to' = ''",
    "'|serial|com1|speed' = '9600'", "'|serial|com1|databit' = '8'",
    "'|serial|com1|parity' = 'none'", "'|serial|com1|stopbit' = '1'",
    "'|serial|com1|flow' = 'hardware'", "CREATE '|apps|tcpbuffer' 'Default'",
    "'|apps|tcpbuffer|Default|proto' = 'raw'", "'|apps|tcpbuffer|Default|email' = ''",
    "'|vendor|unknown' = 'kept'")
apply_all = (op(0, "My Buffer", "Room 2", "secret") +
             op(1, "192.0.2.10", "255.255.255.0", "192.0.2.254", "192.0.2.53", "0.0.0.0") +
             op(2, "19200", "7", "even", "2", "software") +
             op(3, "from@example.org", "to@example.org", "mail.example.org"))
write("config_edit", "apply-page", bytes([4]) + apply_all + default.encode())
write("config_edit", "no-gateway",
      bytes([1]) + op(1, "192.0.2.10", "255.255.255.0", "0.0.0.0", "1.1.1.1", "") +
      default.encode())
write("config_edit", "nul-byte",
      bytes([2]) + op(0, "N", "L", "") + op(4, "|mngt|location", "x") +
      default.encode()[:200] + b"\0" + default.encode()[200:])
write("config_edit", "bare-lf", bytes([1]) + op(0, "N") + config("VERSION 1", "'|mngt|sysname' = 'x'", end="\n").encode())
write("config_edit", "no-quotes",
      bytes([1]) + op(4, "|k", "v") + config("VERSION 1", "'|k' = v", "'|j' = 'w'").encode())

# ---- INI: section, key, buffer size, text
def ini(section, key, size, text):
    return bytes([len(section)]) + section.encode() + bytes([len(key)]) + key.encode() + \
        bytes([size]) + text.encode("latin-1")


lang = ("\ufeff".encode("utf-8").decode("latin-1") + "[Generale]\r\nLingua=ENG\r\n\r\n"
        "[ITA]\r\nIDS_X=Ciao\r\n[ENG]\r\n; comment\r\nIDS_X = \"Hello\\nworld\" \r\n"
        "IDS_Y=a;b\r\n[eng]\r\nIDS_X=later\r\n")
write("ini", "language-file", ini("ENG", "IDS_X", 0, lang))
write("ini", "short-buffer", ini("itA", "ids_x", 3, lang))
write("ini", "settings", ini("Settings", "FactoryPassword", 200,
                             "[Settings]\nFactoryPassword=abc\nContact = who@example.org\n"))

# ---- host network: route table NUL resolv.conf NUL upstream
route = ("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
         "eth0\t00000000\t0102000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
         "eth0\t0002000A\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n"
         "wlan0\t00000000\t0100A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n")
write("host_network", "two-default-routes",
      route + "\0" + "# comment\nnameserver ::1\nnameserver 10.0.2.3\n" + "\0")
write("host_network", "stub-resolver",
      route + "\0" + "nameserver 127.0.0.53\noptions edns0\n" + "\0" + "nameserver 192.0.2.53\n")
write("host_network", "no-default-route",
      route.split("\n")[0] + "\neth0\t0002000A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n\0\0")

# ---- host mail: selector, files separated by NUL
profiles = ("[Install4F96D1932A9F858E]\nDefault=p\nLocked=1\n\n"
            "[Profile0]\nName=default\nIsRelative=1\nPath=p\nDefault=1\n")
prefs = ('user_pref("mail.smtp.defaultserver", "smtp2");\n'
         'user_pref("mail.smtpservers", "smtp1,smtp2");\n'
         'user_pref("mail.smtpserver.smtp1.hostname", "mail.example.org");\n'
         'user_pref("mail.smtpserver.smtp2.hostname", \' smtp.\\u0065xample.org \');\n')
write("host_mail", "thunderbird", b"\0" + (profiles + "\0" + prefs + "\0" +
                                         'user_pref("mail.smtpserver.smtp2.port", 587);\n').encode())
evolution = ("[Data Source]\nDisplayName=Work\nEnabled=true\nParent=\n\n"
             "[Mail Transport]\nBackendName=smtp\n\n[Authentication]\nHost=smtp\\sexample.org\n"
             "Method=PLAIN\nPort=587\n")
write("host_mail", "evolution", b"\1" + ("[Data Source]\nEnabled=false\n\0" + evolution).encode())
msmtp = ("# msmtp\ndefaults\nhost fallback.example.org\nport 587\n\n"
         "account work : base\nhost \"smtp.example.org\"\n\naccount default : work\n")
write("host_mail", "msmtp", b"\2" + msmtp.encode())

# ---- fleet state file: the text
state_header = "# ipbuffer-cli provision state: MAC fingerprint address\n"
write("fleet_state", "two-devices", state_header + "00:0A:1B:2C:3D:4E 86730805bb88e691 192.0.2.7\n"
      "00-0a-1b-2c-3d-4f 0123456789abcdef\n")
write("fleet_state", "stray-lines", state_header + "00:0A:1B:2C:3D:4E 12345 192.0.2.7\n"
      "# note\n\n00:0A:1B:2C:3D 0123456789abcdef 192.0.2.9\nx y z w\n"
      "00:0A:1B:2C:3D:50 0123456789abcdef 192.0.2\n")
write("fleet_state", "no-header", "00:0A:1B:2C:3D:4E 86730805bb88e691 192.0.2.7\n")

# ---- fleet password file: the text
write("fleet_passwords", "good", "# site 7\n00:0A:1B:2C:3D:4E  first\n"
      "00-0a-1b-2c-3d-4f second third\r\n\n")
write("fleet_passwords", "apostrophe", "00:0A:1B:2C:3D:4E it's\n")
write("fleet_passwords", "twice", "00:0A:1B:2C:3D:4E a\n00-0A-1B-2C-3D-4E b\n")
write("fleet_passwords", "four-words", "00:0A:1B:2C:3D:4E a b c\n")
write("fleet_passwords", "no-mac", "first second\n")

# ---- fleet plan: the text
write("fleet_plan", "every-column",
      "mac,ip,mask,gateway,dns1,dns2,name,location,speed,databits,parity,stopbits,flow,"
      "alarms,mail_to,mail_server,model\r\n"
      "00:0A:1B:2C:3D:4E,192.0.2.7,255.255.255.0,192.0.2.1,192.0.2.53,0.0.0.0,\"Lab, 7\","
      "Hall\t2,19200,7,even,2,software,on,ops@example.com,mail.example.com,53\r\n"
      "00-0a-1b-2c-3d-4f,,,0.0.0.0,,,,,,,,,,off,,,\r\n")
write("fleet_plan", "quoted-lines", "mac,name,location\n00:0A:1B:2C:3D:4E,\"a \"\"b\"\"\",\"two\nlines\"\n")
write("fleet_plan", "nul-cell", "mac,location\n00:0A:1B:2C:3D:4E,\"Ha\0ll\"\n")
write("fleet_plan", "unusable-address", "mac,ip,mask\n00:0A:1B:2C:3D:4E,192.0.2.255,255.255.255.0\n")
