// Writes the agent-config fixtures and what Node itself makes of them, so
// that the unit tests compare the writer with Node without needing Node:
//   NAME.input.json      the file as an agent or a user left it
//   NAME.installed.json  Node: parse, set mcpServers.tolva, stringify(_, null, 2) + "\n"
//   NAME.removed.json    Node: parse the installed file, delete the entry, stringify
// Run from anywhere with `node tests/unit/mcp/node_fixtures/generate.js`;
// commit the files it writes.
'use strict';
const fs = require('fs');
const path = require('path');

const url = 'https://app.tolva.ai/mcp';
const token = 'tok_0123456789abcdef';

function nest(depth) {
  let text = '1';
  for (let level = 0; level < depth; ++level) text = level % 2 ? `{"k${level}": ${text}}` : `[${text}, "x"]`;
  return text;
}

// Inputs are written as text, not built, so that escapes, layout and
// duplicate keys reach the file exactly as an agent could leave them.
const inputs = {
  // Prompt history cut inside an emoji leaves half of a surrogate pair.
  'lone-surrogates': String.raw`{"history": [{"display": "cut \ud83d", "pasted": "\udc00 tail"}],
 "pair": "\ud83d\ude00", "upper": "\uD83D\uDE00 \uDBFF", "reversed": "\ude00\ud83d",
 "\ud800key": 1, "escaped": "\\ud83d"}`,
  'deep-nesting': `{"deep": ${nest(100)}, "after": true}`,
  // JavaScript objects put array-index keys first, in numeric order.
  'index-keys': `{"projects": {"/home/me/app": {"allowedTools": []}}, "10": 1, "2": 2, "4294967295": 3,
 "x": {"1": "a", "0": "b", "01": "c"}, "mcpServers": {"9": {}, "a": {}}}`,
  'escapes-and-duplicates': String.raw`{"a": 1, "b": "\u0000\u001f\u007f\u2028\u2029\"\\\/\b\f\n\r\t",
 "c": "\u00e9\u4e2d caf\u00C9 </script>", "a": {"x": 1, "x": [2]}, "emptyKey": {"": ""}}`,
  numbers: `{"i": 12345678901234, "f": 1.5, "neg": -0.25, "small": 1e-7, "big": 1.5e300, "max": 9007199254740991,
 "min": -9007199254740991, "e": 2.5E-3, "zero": 0, "list": [0.1, 0.2, 1e21, 123.456]}`,
  'existing-servers': `{"mcpServers": {"github": {"command": "gh", "args": ["mcp"]},
 "tolva": {"type": "sse", "url": "https://old.example/mcp"}, "zz": {}}, "numStartups": 42}`,
  'servers-not-an-object': `{"mcpServers": [1, 2], "theme": "dark"}`,
  layout: '{\r\n\t"a" : [ ],\r\n\t"b":{ } ,"c":[ {} , [ ] ,"s"],\n"d":\tnull,"e":true,"f":false }\r\n',
  'proto-keys': `{"__proto__": {"polluted": true}, "constructor": 1, "toString": "x", "hasOwnProperty": null}`,
};

const here = __dirname;
for (const [name, input] of Object.entries(inputs)) {
  const config = JSON.parse(input);
  if (typeof config.mcpServers !== 'object' || config.mcpServers === null || Array.isArray(config.mcpServers))
    config.mcpServers = {};
  config.mcpServers.tolva = { type: 'http', url, headers: { Authorization: 'Bearer ' + token } };
  const installed = JSON.stringify(config, null, 2) + '\n';
  const again = JSON.parse(installed);
  delete again.mcpServers.tolva;
  const removed = JSON.stringify(again, null, 2) + '\n';
  fs.writeFileSync(path.join(here, `${name}.input.json`), input);
  fs.writeFileSync(path.join(here, `${name}.installed.json`), installed);
  fs.writeFileSync(path.join(here, `${name}.removed.json`), removed);
}
