// What the agents' own runtime does for the same change: read, parse, add
// the entry, stringify with two-space indent, write.
'use strict';
const fs = require('fs');
const [file, url, token] = process.argv.slice(2);
const config = JSON.parse(fs.readFileSync(file, 'utf8'));
if (typeof config.mcpServers !== 'object' || config.mcpServers === null || Array.isArray(config.mcpServers))
  config.mcpServers = {};
config.mcpServers.tolva = { type: 'http', url, headers: { Authorization: 'Bearer ' + token } };
fs.writeFileSync(file, JSON.stringify(config, null, 2) + '\n');
