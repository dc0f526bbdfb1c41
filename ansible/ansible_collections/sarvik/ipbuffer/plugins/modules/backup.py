#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) 2027 Sarvik IP Buffer wizard developers
# MIT License (see LICENSE)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: backup
short_description: Backs up every Sarvik IP Buffer of the managed host's networks
version_added: 1.0.0
description:
  - Scans the managed host's networks and downloads each device's
    configuration into O(dest)/<mac>.txt (the MAC with dashes), with
    O(dest)/manifest.csv naming each device's address, model, time and result,
    through C(ipbuffer-cli backup). Each file is written beside and moved over
    the old one only when complete; an answer that is no configuration never
    replaces a good backup.
  - C(changed) when a device's file is new or differs from the one there.
    In check mode the backup goes to a private scratch folder and is only
    compared with O(dest).
  - To keep the backups on the controller, fetch them afterwards (see the examples).
  - The console program must be installed on the managed host.
author:
  - Sarvik IP Buffer wizard developers
extends_documentation_fragment:
  - sarvik.ipbuffer.cli
options:
  dest:
    description: The folder on the managed host; a new one is made private to the user (the files hold the devices' passwords).
    type: path
    required: true
  passwords:
    description: The access passwords of devices that do not have the factory one.
    type: list
    elements: dict
    default: []
    suboptions:
      mac:
        description: The device's MAC address.
        type: str
        required: true
      password:
        description: Its access password.
        type: str
        required: true
        no_log: true
  sweeps:
    description: Discovery sweeps, whose answers add up.
    type: int
    default: 3
'''

EXAMPLES = r'''
- name: Back up this site's devices on the site's host
  sarvik.ipbuffer.backup:
    dest: /var/backups/ipbuffer
    passwords:
      - mac: "00:0A:1B:2C:3D:4E"
        password: "{{ vault_front_desk_password }}"
  register: saved

- name: Keep a copy on the controller, one folder per site
  ansible.builtin.fetch:
    src: "/var/backups/ipbuffer/{{ item.file }}"
    dest: "backups/{{ inventory_hostname }}/"
    flat: true
  loop: "{{ saved.devices | selectattr('file') | list }}"
'''

RETURN = r'''
devices:
  description: One entry per device found, as C(mac), C(ip), C(model), C(file) (empty when not saved), C(code), C(error).
  type: list
  elements: dict
  returned: always
changed_files:
  description: The files that are new or differ from the ones there before.
  type: list
  elements: str
  returned: always
'''

import os

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.sarvik.ipbuffer.plugins.module_utils.ipbuffer_cli import (
    CLI_OPTIONS, IpbufferCli, password_lines)


def content(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except (IOError, OSError):
        return None


def main():
    opts = dict(dest=dict(type='path', required=True),
                passwords=dict(type='list', elements='dict', default=[], no_log=False,
                               options=dict(mac=dict(type='str', required=True),
                                            password=dict(type='str', required=True,
                                                          no_log=True))),
                sweeps=dict(type='int', default=3))
    opts.update(CLI_OPTIONS)
    module = AnsibleModule(argument_spec=opts, supports_check_mode=True)
    params = module.params
    cli = IpbufferCli(module)
    dest = params['dest']
    folder = os.path.join(cli.private_folder(), 'backup') if module.check_mode else dest

    args = ['backup', folder, '--json', '--sweeps', str(params['sweeps'])]
    if params['passwords']:
        try:
            text = password_lines([(p['mac'], p['password'], None) for p in params['passwords']])
        except ValueError as e:
            cli.fail(str(e))
        args += ['--password-file', cli.private_file('passwords', text)]

    before = {}
    if os.path.isdir(dest):
        for name in os.listdir(dest):
            if name.endswith('.txt'):
                before[name] = content(os.path.join(dest, name))
    rc, devices, err = cli.run_json(args)
    changed_files = []
    for device in devices:
        name = device.get('file')
        if name and content(os.path.join(folder, name)) != before.get(name):
            changed_files.append(name)
    cli.cleanup()
    result = dict(changed=bool(changed_files), devices=devices, changed_files=changed_files)
    if rc != 0:
        failed = [d for d in devices if d.get('code')]
        module.fail_json(msg=err.strip() or '%d devices not saved' % len(failed), rc=rc,
                         **result)
    module.exit_json(**result)


if __name__ == '__main__':
    main()
