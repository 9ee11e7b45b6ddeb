// An MCP server behind OAuth, for the sign-in tests: an authorization server
// (oidc-provider, with dynamic registration and resource indicators) and a
// resource server made of the MCP SDK's pieces (401 naming its metadata,
// protected-resource metadata, bearer check, two tools), both over https
// with the test CA's certificate on 127.0.0.1.
//
//   node oauth-peers.mjs <npm root> <cert.pem> <key.pem>
//
// Prints {"issuer": ..., "mcp": ...} once both listen, then one line
// "auth <query as JSON>" for every authorization request that arrives.
// Login and consent finish on their own. A request without scope gets the
// resource's scope added, since the provider refuses to grant nothing.

import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [root, certFile, keyFile] = process.argv.slice(2);
const load = (file) => import(pathToFileURL(path.join(root, file)).href);
const sdk = (file) => load(path.join('@modelcontextprotocol/sdk/dist/esm', file));

const { default: Provider, errors } = await load('oidc-provider/lib/index.js');
const express = (await load('@modelcontextprotocol/sdk/node_modules/express/index.js')).default;
const { requireBearerAuth } = await sdk('server/auth/middleware/bearerAuth.js');
const { mcpAuthMetadataRouter } = await sdk('server/auth/router.js');
const { InvalidTokenError } = await sdk('server/auth/errors.js');
const { McpServer } = await sdk('server/mcp.js');
const { StreamableHTTPServerTransport } = await sdk('server/streamableHttp.js');

const tls = { cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile) };
const listen = (server) => new Promise((done) => server.listen(0, '127.0.0.1', () => done(server.address().port)));

const authServer = https.createServer(tls);
const resourceServer = https.createServer(tls);
const issuer = `https://127.0.0.1:${await listen(authServer)}`;
const mcpOrigin = `https://127.0.0.1:${await listen(resourceServer)}`;
const resource = `${mcpOrigin}/mcp`;

const handMade = {
  redirect_uris: ['http://127.0.0.1:49153/callback'],
  grant_types: ['authorization_code', 'refresh_token'],
  response_types: ['code'],
};
const provider = new Provider(issuer, {
  clients: [
    { ...handMade, client_id: 'hand-secret', client_secret: 'hand-secret-value',
      token_endpoint_auth_method: 'client_secret_post' },
    { ...handMade, client_id: 'hand-public', token_endpoint_auth_method: 'none' },
  ],
  scopes: ['openid', 'offline_access', 'mcp'],
  cookies: { keys: ['oauth-peers-test-key'] },
  pkce: { required: () => true },
  findAccount: (ctx, id) => ({ accountId: id, claims: () => ({ sub: id }) }),
  interactions: { url: (ctx, interaction) => `/interaction/${interaction.uid}` },
  features: {
    devInteractions: { enabled: false },
    registration: { enabled: true },
    resourceIndicators: {
      enabled: true,
      defaultResource: () => resource,
      useGrantedResource: () => true,
      getResourceServerInfo: (ctx, indicator) => {
        if (indicator !== resource) throw new errors.InvalidTarget();
        return { scope: 'mcp', audience: resource, accessTokenFormat: 'opaque' };
      },
    },
  },
});

async function interact(req, res) {
  const details = await provider.interactionDetails(req, res);
  if (details.prompt.name === 'login') {
    await provider.interactionFinished(req, res, { login: { accountId: 'ada' } }, { mergeWithLastSubmission: false });
    return;
  }
  const grant = details.grantId
    ? await provider.Grant.find(details.grantId)
    : new provider.Grant({ accountId: details.session.accountId, clientId: details.params.client_id });
  const missing = details.prompt.details;
  if (missing.missingOIDCScope) grant.addOIDCScope(missing.missingOIDCScope.join(' '));
  for (const [indicator, scopes] of Object.entries(missing.missingResourceScopes ?? {}))
    grant.addResourceScope(indicator, scopes.join(' '));
  await provider.interactionFinished(req, res, { consent: { grantId: await grant.save() } },
                                     { mergeWithLastSubmission: true });
}

const providerHandler = provider.callback();
authServer.on('request', (req, res) => {
  const url = new URL(req.url, issuer);
  if (url.pathname === '/auth') {
    console.log(`auth ${JSON.stringify(Object.fromEntries(url.searchParams))}`);
    if (!url.searchParams.has('scope')) {
      url.searchParams.set('scope', 'mcp');
      req.url = url.pathname + url.search;
    }
  }
  if (url.pathname.startsWith('/interaction/')) {
    interact(req, res).catch((error) => { res.statusCode = 500; res.end(String(error)); });
    return;
  }
  providerHandler(req, res);
});

const app = express();
app.use(express.json());
app.use(mcpAuthMetadataRouter({
  oauthMetadata: {
    issuer,
    authorization_endpoint: `${issuer}/auth`,
    token_endpoint: `${issuer}/token`,
    response_types_supported: ['code'],
  },
  resourceServerUrl: new URL(resource),
}));
const verifier = {
  verifyAccessToken: async (token) => {
    const found = await provider.AccessToken.find(token);
    if (!found) throw new InvalidTokenError('Unknown token');
    return { token, clientId: found.clientId, scopes: (found.scope ?? '').split(' '), expiresAt: found.exp,
             resource: new URL(found.aud) };
  },
};
app.post('/mcp', requireBearerAuth({
  verifier,
  resourceMetadataUrl: `${mcpOrigin}/.well-known/oauth-protected-resource/mcp`,
  expectedResource: new URL(resource),
}), async (req, res) => {
  const server = new McpServer({ name: 'notes', version: '1.0.0' });
  server.registerTool('get-notes', { description: 'Lists notes', annotations: { readOnlyHint: true } },
                      async () => ({ content: [{ type: 'text', text: 'none' }] }));
  server.registerTool('send-note', { description: 'Sends a note', annotations: { readOnlyHint: false } },
                      async () => ({ content: [{ type: 'text', text: 'sent' }] }));
  const transport = new StreamableHTTPServerTransport({ sessionIdGenerator: undefined });
  res.on('close', () => { transport.close(); server.close(); });
  await server.connect(transport);
  await transport.handleRequest(req, res, req.body);
});
resourceServer.on('request', app);

console.log(JSON.stringify({ issuer, mcp: resource }));
