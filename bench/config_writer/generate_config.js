// Writes a ~/.claude.json-like agent configuration of about the given size
// (MB): thousands of projects, each with a prompt history, as Node's
// JSON.stringify(x, null, 2) writes it.
'use strict';
const fs = require('fs');
const [out, megabytes = '50'] = process.argv.slice(2);
const target = Number(megabytes) * 1024 * 1024;

let seed = 42;
function random() {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return seed / 2147483648;
}
const words = ['refactor', 'the', 'parser', 'so', 'that', 'it', 'handles', 'unicode', 'naïve', 'café', '日本語',
  'tests', 'fail', 'when', '"quoted"', 'C:\\path\\file', 'tab\there', 'emoji 🚀', 'fix', 'build', 'and', 'bench'];
function prompt() {
  const n = 8 + Math.floor(random() * 120);
  const parts = [];
  for (let i = 0; i < n; i++) parts.push(words[Math.floor(random() * words.length)]);
  if (random() < 0.3) parts.push('\n```\nconst x = {a: 1};\n```\n');
  return parts.join(' ');
}

const config = {
  numStartups: 812,
  installMethod: 'npm-global',
  autoUpdates: true,
  tipsHistory: { 'new-user-warmup': 1, 'memory-command': 14, 'theme-command': 3 },
  userID: 'f'.repeat(64),
  firstStartTime: '2025-02-24T09:12:44.000Z',
  mcpServers: { github: { type: 'stdio', command: 'npx', args: ['-y', '@modelcontextprotocol/server-github'], env: {} } },
  projects: {},
  cachedChangelog: '# Changelog\n\n' + 'x'.repeat(2000),
  lastCost: 0.1234567,
  ratio: 1.5e-7,
};
let size = 0;
for (let p = 0; size < target; p++) {
  const history = [];
  const count = 5 + Math.floor(random() * 60);
  for (let h = 0; h < count; h++) history.push({ display: prompt(), pastedContents: {} });
  const project = {
    allowedTools: [],
    history,
    mcpContextUris: [],
    mcpServers: {},
    enabledMcpjsonServers: [],
    disabledMcpjsonServers: [],
    hasTrustDialogAccepted: random() < 0.5,
    projectOnboardingSeenCount: Math.floor(random() * 5),
    hasClaudeMdExternalIncludesApproved: false,
    lastCost: Math.round(random() * 1e6) / 1e4,
    lastAPIDuration: Math.floor(random() * 1e6),
    lastDuration: Math.floor(random() * 1e7),
    lastLinesAdded: Math.floor(random() * 500),
    lastTotalInputTokens: Math.floor(random() * 1e6),
    lastSessionId: 'session-' + p,
    exampleFiles: ['src/main.ts', 'src/app.ts'],
  };
  config.projects['/home/dev/work/project-' + p + '/packages/service-' + (p % 17)] = project;
  size += Buffer.byteLength(JSON.stringify(project, null, 2));
}
fs.writeFileSync(out, JSON.stringify(config, null, 2) + '\n');
