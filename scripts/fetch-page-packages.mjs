// Installs the npm packages that go into the page (package-lock.json's
// entries that are not devDependencies) into node_modules without npm: each
// tarball fetched with curl from where the lock file pins it (its resolved
// URL, else npm's registry), held against the lock file's integrity
// (sha512) and unpacked. A package already unpacked at its version and
// integrity is left as it is.
//
//   node scripts/fetch-page-packages.mjs [TREE]      default: the tree holding scripts/
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const tree = resolve(process.argv[2] ?? join(dirname(fileURLToPath(import.meta.url)), '..'));
const registry = 'https://registry.npmjs.org';

function fail(text) {
  console.error(`fetch-page-packages: ${text}`);
  process.exit(1);
}

function run(program, args) {
  const result = spawnSync(program, args, { stdio: ['ignore', 'inherit', 'inherit'] });
  if (result.error) fail(`${program}: ${result.error.message}`);
  if (result.status !== 0) fail(`${program} ${args.join(' ')} failed with status ${result.status}`);
}

// npm's registry keeps a package's tarball at NAME/-/BASENAME-VERSION.tgz.
function tarballUrl(name, entry) {
  if (entry.resolved) return entry.resolved;
  return `${registry}/${name}/-/${name.slice(name.lastIndexOf('/') + 1)}-${entry.version}.tgz`;
}

const lock = JSON.parse(readFileSync(join(tree, 'package-lock.json'), 'utf8'));
const packages = Object.entries(lock.packages ?? {})
  .filter(([path, entry]) => path.startsWith('node_modules/') && !entry.dev);
const scratch = mkdtempSync(join(tmpdir(), 'gatecalc-fetch-'));
// Also when fail() ends the process, which skips a finally block.
process.on('exit', () => rmSync(scratch, { recursive: true, force: true }));
for (const [path, entry] of packages) {
  const name = path.slice(path.lastIndexOf('node_modules/') + 'node_modules/'.length);
  const [algorithm, expected] = (entry.integrity ?? '').split(/-(.*)/s);
  if (algorithm !== 'sha512' || !expected) fail(`${name}: the lock file gives no sha512 integrity`);
  const target = join(tree, path);
  const stamp = join(target, '.gatecalc-integrity');
  if (existsSync(stamp) && readFileSync(stamp, 'utf8') === entry.integrity) continue;

  const url = tarballUrl(name, entry);
  const tarball = join(scratch, 'package.tgz');
  run('curl', ['--fail', '--silent', '--show-error', '--location', '--proto', '=https', '--output', tarball, url]);
  const actual = createHash('sha512').update(readFileSync(tarball)).digest('base64');
  if (actual !== expected) fail(`${name} ${entry.version} from ${url} is not the tarball the lock file pins: sha512-${actual}, not ${entry.integrity}`);

  const unpacked = join(scratch, 'unpacked');
  mkdirSync(unpacked);
  run('tar', ['-xzf', tarball, '-C', unpacked, '--strip-components=1', '--no-same-owner', '--no-same-permissions']);
  const found = JSON.parse(readFileSync(join(unpacked, 'package.json'), 'utf8'));
  if (found.name !== name || found.version !== entry.version) fail(`${url} holds ${found.name} ${found.version}, not ${name} ${entry.version}`);
  writeFileSync(join(unpacked, '.gatecalc-integrity'), entry.integrity);
  rmSync(target, { recursive: true, force: true });
  mkdirSync(dirname(target), { recursive: true });
  renameSync(unpacked, target);
  rmSync(tarball);
  console.log(`fetch-page-packages: ${name} ${entry.version} from ${url}, ${entry.integrity.slice(0, 19)}... as the lock file pins it`);
}
