#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright (c) 2027 Sarvik IP Buffer wizard developers
# MIT License (see LICENSE)

from __future__ import absolute_import, division, print_function
__metaclass__ = type

DOCUMENTATION = r'''
---
module: scan
short_description: Finds the Sarvik IP Buffers on the managed host's networks
version_added: 1.0.0
description:
  - Searches every IPv4 network of the managed host for devices, as the
    configuration wizard does (UDP broadcast, port 8375), through
    C(ipbuffer-cli scan), and returns them as facts.
  - Sends nothing to any device; always C(changed=false).
  - The console program must be installed on the managed host.
author:
  - Sarvik IP Buffer wizard developers
extends_documentation_fragment:
  - sarvik.ipbuffer.cli
options:
  sweeps:
    description: Discovery sweeps (4.4 seconds each); the list is the last sweep's.
    type: int
    default: 3
  all:
    description: Every device that answered, of any model, not only the IP Buffers with their addresses.
    type: bool
    default: false
'''

EXAMPLES = r'''
- name: Find the devices of this site
  sarvik.ipbuffer.scan:
  register: found

- name: Name each device found
  ansible.builtin.debug:
    msg: "{{ item.mac }} at {{ item.ip }} ({{ item.model_name }}) on {{ item.interface }}"
  loop: "{{ ansible_facts.ipbuffer_devices }}"
'''

RETURN = r'''
devices:
  description: The devices found, also set as the fact C(ipbuffer_devices).
  type: list
  elements: dict
  returned: always
  contains:
    ip:
      description: The device's address (C(0.0.0.0) when it has none).
      type: str
    mac:
      description: Its MAC address.
      type: str
    model:
      description: Its model code.
      type: int
    model_name:
      description: The model's name.
      type: str
    interface:
      description: The managed host's interface the device answered on.
      type: str
    duplicate:
      description: Another device answered with the same address.
      type: bool
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.sarvik.ipbuffer.plugins.module_utils.ipbuffer_cli import (
    CLI_OPTIONS, IpbufferCli)


def main():
    opts = dict(sweeps=dict(type='int', default=3), all=dict(type='bool', default=False))
    opts.update(CLI_OPTIONS)
    module = AnsibleModule(argument_spec=opts, supports_check_mode=True)
    if not 1 <= module.params['sweeps'] <= 100:
        module.fail_json(msg='sweeps: a number from 1 to 100')
    cli = IpbufferCli(module)
    args = ['scan', '--json', '--sweeps', str(module.params['sweeps'])]
    if module.params['all']:
        args.append('--all')
    # Exit status 3 with an empty list: no device answered.
    rc, devices, err = cli.run_json(args)
    if not isinstance(devices, list):
        module.fail_json(msg='ipbuffer-cli scan printed no list', rc=rc)
    module.exit_json(changed=False, devices=devices,
                     ansible_facts=dict(ipbuffer_devices=devices),
                     warnings=[err.strip()] if err.strip() and not devices else [])


if __name__ == '__main__':
    main()
