#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) 2027 Sarvik IP Buffer wizard developers
# MIT License (see LICENSE)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: device
short_description: Brings one Sarvik IP Buffer to the given settings
version_added: 1.0.0
description:
  - Finds the device by its MAC address on the networks of the managed host,
    reads its configuration and, only when something differs from the options
    given, gives it its address (by MAC), uploads the changed configuration,
    waits for its restart and reads it back to verify every value.
  - Runs C(ipbuffer-cli provision) with a one-row plan on the managed host, so
    the safeguards of the console program hold. An address no device can use,
    one held by another device or by the PC, two devices with one MAC, a value
    with control characters are refused before anything is sent.
  - The console program must be installed on the managed host (package
    C(ipbuffer-cli)). Passwords are passed to it in a file private to the
    user, never on its command line.
author:
  - Sarvik IP Buffer wizard developers
extends_documentation_fragment:
  - sarvik.ipbuffer.cli
options:
  mac:
    description: The device's MAC address, C(00:0A:1B:2C:3D:4E) or with dashes.
    type: str
    required: true
  ip:
    description: The address to give the device.
    type: str
  mask:
    description: Its subnet mask.
    type: str
  gateway:
    description: Its default gateway (C(0.0.0.0) for none).
    type: str
  dns1:
    description: The first DNS server.
    type: str
  dns2:
    description: The second DNS server.
    type: str
  name:
    description: The system name (64 characters at most, no apostrophe).
    type: str
  location:
    description: The location (64 characters at most, no apostrophe).
    type: str
  speed:
    description: Speed of the serial line to the exchange, in bit/s.
    type: int
    choices: [110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200,
              128000, 256000]
  databits:
    description: Data bits of the serial line.
    type: int
    choices: [7, 8]
  parity:
    description: Parity of the serial line.
    type: str
    choices: [none, odd, even]
  stopbits:
    description: Stop bits of the serial line.
    type: int
    choices: [1, 2]
  flow:
    description: Flow control of the serial line.
    type: str
    choices: [none, software, hardware]
  alarms:
    description: Whether the device mails alarms.
    type: bool
  mail_to:
    description: The alarm mail's recipient.
    type: str
  mail_server:
    description: The mail server the device sends through.
    type: str
  model:
    description: The model code, when it cannot be told from the scan.
    type: int
  password:
    description:
      - The device's access password now (for a new device, the factory
        password). Without it the factory password is tried and the device
        keeps its own.
    type: str
  new_password:
    description: The access password the device is to have from now on.
    type: str
notes:
  - Options left out keep the device's own values.
  - Check mode downloads the configuration and sends nothing. Diff mode shows
    each setting before and after; passwords are never shown.
  - The device must be on a network of the managed host, so run the task on a host
    at each site (see the collection's README).
'''

EXAMPLES = r'''
- name: Front desk buffer at the Milan site
  sarvik.ipbuffer.device:
    mac: "00:0A:1B:2C:3D:4E"
    ip: 192.0.2.20
    mask: 255.255.255.0
    gateway: 192.0.2.1
    name: Front desk buffer
    location: Ground floor
    speed: 19200
    parity: even
    password: "{{ vault_front_desk_password }}"

- name: A new device gets its first password
  sarvik.ipbuffer.device:
    mac: "02:00:00:53:00:07"
    password: "{{ vault_factory_password }}"
    new_password: "{{ vault_new_password }}"
'''

RETURN = r'''
verified:
  description: The device holds every value given, read back from it.
  type: bool
  returned: always
ip:
  description: The address the device answers at now (in check mode, where it was found).
  type: str
  returned: always
changes:
  description: The settings that differed, as C(key), C(old), C(new); a password shows C(secret) instead.
  type: list
  elements: dict
  returned: always
report:
  description: The console program's report of the device.
  type: dict
  returned: always
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.sarvik.ipbuffer.plugins.module_utils.ipbuffer_cli import (
    CLI_OPTIONS, IpbufferCli, csv_text, password_lines)

# Plan columns of the console program, in the options' names.
PLAN_COLUMNS = ['ip', 'mask', 'gateway', 'dns1', 'dns2', 'name', 'location', 'speed',
                'databits', 'parity', 'stopbits', 'flow', 'alarms', 'mail_to',
                'mail_server', 'model']


SPEEDS = [110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200,
          128000, 256000]


def cell(value):
    if isinstance(value, bool):
        return 'on' if value else 'off'
    return str(value)


def diff_of(changes):
    before, after = {}, {}
    for change in changes:
        key = change.get('key', '')
        if change.get('secret'):
            before[key] = after[key] = '(not shown)'
            continue
        if change.get('kind') != 'added':
            before[key] = change.get('old', '')
        if change.get('kind') != 'removed':
            after[key] = change.get('new', '')
    return dict(before=before, after=after)


def main():
    opts = dict(mac=dict(type='str', required=True),
                password=dict(type='str', no_log=True),
                new_password=dict(type='str', no_log=True))
    for column in PLAN_COLUMNS:
        opts[column] = dict(type='str')
    opts.update(speed=dict(type='int', choices=SPEEDS),
                databits=dict(type='int', choices=[7, 8]),
                parity=dict(type='str', choices=['none', 'odd', 'even']),
                stopbits=dict(type='int', choices=[1, 2]),
                flow=dict(type='str', choices=['none', 'software', 'hardware']),
                alarms=dict(type='bool'),
                model=dict(type='int'))
    opts.update(CLI_OPTIONS)
    module = AnsibleModule(argument_spec=opts, supports_check_mode=True,
                           required_by=dict(new_password='password'))
    params = module.params
    cli = IpbufferCli(module)

    columns = [c for c in PLAN_COLUMNS if params.get(c) is not None]
    plan = cli.private_file('plan.csv', csv_text(['mac'] + columns,
                                                 [[params['mac']] + [cell(params[c])
                                                                     for c in columns]]))
    args = ['provision', plan, '--state', cli.private_folder() + '/plan.state', '--json',
            '--skip-unchanged']
    if params.get('password') is not None:
        new = params.get('new_password')
        # The password it has already is nothing to set.
        if new == params['password']:
            new = None
        try:
            text = password_lines([(params['mac'], params['password'], new)])
        except ValueError as e:
            cli.fail(str(e))
        args += ['--password-file', cli.private_file('passwords', text)]
    if module.check_mode:
        args.append('--dry-run')

    rc, data, err = cli.run_json(args)
    cli.cleanup()
    devices = data.get('devices') or []
    if len(devices) != 1:
        module.fail_json(msg=err.strip() or 'ipbuffer-cli reported no device', rc=rc)
    report = devices[0]
    changes = report.get('changes') or []
    result = dict(verified=bool(report.get('verified')), ip=report.get('ip', ''),
                  changes=changes, report=report)
    if module.check_mode:
        result['changed'] = bool(changes) or bool(report.get('note'))
    else:
        result['changed'] = bool(report.get('uploaded')) or bool(report.get('assigned'))
    if module._diff:
        result['diff'] = diff_of(changes)
    if report.get('failed_step'):
        module.fail_json(msg='%s: %s' % (report['failed_step'], report.get('error', '')),
                         rc=rc, **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
