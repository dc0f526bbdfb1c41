# -*- coding: utf-8 -*-
# Copyright (c) 2027 Sarvik IP Buffer wizard developers
# MIT License (see LICENSE)
"""Calls the console program ipbuffer-cli on the managed host and reads its
JSON. Passwords never go on its command line: they travel in a file that is
private to the user (mode 0600, in a private folder removed afterwards)."""

from __future__ import absolute_import, division, print_function
__metaclass__ = type

import csv
import io
import json
import os
import shutil
import tempfile

CLI_OPTIONS = dict(
    cli_path=dict(type='path'),
    timeout=dict(type='int', default=600),
)


class IpbufferCli(object):
    """One module run's access to ipbuffer-cli and a private scratch folder."""

    def __init__(self, module):
        self.module = module
        path = module.params.get('cli_path')
        self.cli = path or module.get_bin_path('ipbuffer-cli', required=True)
        self.folder = None

    def private_folder(self):
        if self.folder is None:
            # mkdtemp makes it 0700: the files in it hold passwords.
            self.folder = tempfile.mkdtemp(prefix='ipbuffer-ansible-')
        return self.folder

    def private_file(self, name, text):
        path = os.path.join(self.private_folder(), name)
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
        with os.fdopen(fd, 'w') as out:
            out.write(text)
        return path

    def cleanup(self):
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def run(self, args):
        """Runs ipbuffer-cli ARGS...; returns (status, stdout, stderr)."""
        timeout = self.module.params.get('timeout')
        cmd = [self.cli] + list(args)
        if timeout:
            cmd = ['timeout', '--kill-after=10', str(timeout)] + cmd
        # The messages come in the language the host chose for the program.
        return self.module.run_command(cmd)

    def run_json(self, args):
        """Runs ipbuffer-cli and parses its JSON output; fails the module with
        the program's own message when it cannot."""
        rc, out, err = self.run(args)
        try:
            data = json.loads(out) if out.strip() else None
        except ValueError:
            data = None
        if data is None:
            # The program's own words when it has any.
            self.fail(err.strip() or 'ipbuffer-cli exited with status %d and printed no JSON' % rc,
                      rc=rc, stdout=out, stderr=err)
        return rc, data, err

    def fail(self, msg, **kwargs):
        self.cleanup()
        self.module.fail_json(msg=msg, **kwargs)


def csv_text(header, rows):
    """A CSV (RFC 4180) file of header and rows, each a list of texts."""
    buf = io.StringIO()
    writer = csv.writer(buf, lineterminator='\r\n')
    writer.writerow(header)
    for row in rows:
        writer.writerow(row)
    return buf.getvalue()


def password_lines(entries):
    """The password file: a line "MAC access-password [new-password]" each.
    A password with a blank or a line break cannot travel that way."""
    lines = []
    for mac, access, new in entries:
        for word in (access, new):
            if word is not None and (not word or any(c.isspace() for c in word)):
                raise ValueError('a device password cannot be empty or hold blanks')
        lines.append(' '.join(w for w in (mac, access, new) if w is not None))
    return '\n'.join(lines) + '\n'
