// Starts qmls for the workspace and shows a workbook's modules (qmls: URIs) read-only,
// their text asked of the server.
const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

function activate(context) {
  const config = vscode.workspace.getConfiguration('qmls');
  const env = Object.assign({}, process.env);
  if (config.get('codePage')) env.QUILLMAP_ACP = config.get('codePage');
  const server = { command: config.get('path') || 'qmls', options: { env } };
  client = new LanguageClient('qmls', 'qmls', { run: server, debug: server }, {
    documentSelector: [
      { scheme: 'file', language: 'vb' },
      { scheme: 'qmls', language: 'vb' },
    ],
  });

  const changed = new vscode.EventEmitter();
  context.subscriptions.push(vscode.workspace.registerTextDocumentContentProvider('qmls', {
    onDidChange: changed.event,
    async provideTextDocumentContent(uri) {
      const answer = await client.sendRequest('qmls/moduleText', { uri: uri.toString(true) });
      return answer.text;
    },
  }));
  context.subscriptions.push(vscode.workspace.onDidOpenTextDocument((doc) => {
    if (doc.uri.scheme === 'qmls' && doc.languageId !== 'vb')
      vscode.languages.setTextDocumentLanguage(doc, 'vb');
  }));
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
