# -*- coding: utf-8 -*-
# Copyright (c) 2027 Sarvik IP Buffer wizard developers
# MIT License (see LICENSE)

from __future__ import absolute_import, division, print_function
__metaclass__ = type


class ModuleDocFragment(object):
    # The options of every module that runs the console program.
    DOCUMENTATION = r'''
options:
  cli_path:
    description: The console program; by default C(ipbuffer-cli) on the PATH.
    type: path
  timeout:
    description: Seconds after which the console program is stopped.
    type: int
    default: 600
requirements:
  - ipbuffer-cli on the managed host (Debian package C(ipbuffer-cli))
'''
