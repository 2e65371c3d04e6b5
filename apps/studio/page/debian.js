// The Linux package as `calmora pack --deb` makes it: the module writes the tars and the `ar`
// archive, the browser gzips.
import { studio } from './bridge.js';
import { say, sayFailure } from './page.js';
import { scene } from './open.js';
import { download, onClick, served } from './exporters.js';

async function gzip(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('gzip'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

onClick('export-deb', async () => {
  let player;
  let depends;
  try {
    player = await served('calmora-player', true);
    depends = new TextDecoder().decode(await served('calmora-player.depends', true));
  } catch (e) {
    say('The bare Linux player and its Depends are not served beside this page (' + e.message +
        '): run calmora studio from a build that made them.', true);
    return;
  }
  const mtime = Math.floor(Date.now() / 1000);
  const tars = studio.debianTars(player, depends, scene.name, mtime);
  if (!tars) {
    sayFailure('calmora-player: ');
    return;
  }
  const deb = studio.debianPackage(await gzip(tars.control), await gzip(tars.data), mtime);
  download(new Blob([deb], { type: 'application/vnd.debian.binary-package' }), scene.name + '.deb');
  say('Downloaded ' + scene.name + '.deb: sudo apt install ./' + scene.name + '.deb, then choose it in XScreenSaver.');
});
