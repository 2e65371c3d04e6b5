// The loop video, made in the browser as `calmora video` makes it: the module plans the loop and
// draws its frames (the same plan, seed and fake clock, so the frames are the tool's), WebCodecs'
// VideoEncoder encodes them and mediabunny, which the build fetches from the npm registry into
// vendor/, puts them into the container: VP9 in WebM always, at one quantiser (the key frame's a
// third of it, so that the loop's start does not stand out); H.264 in MP4 where the browser can
// encode it, at one quantiser where its encoder takes one, else at a variable bit rate.
import { studio } from './bridge.js';
import { $, say } from './page.js';
import { download, onClick } from './exporters.js';
import { scene } from './open.js';

const kQuality = 60;  // the tool's default, 0 (smallest) to 100 (best)
const formats = {
  webm: { codec: 'vp09.00.10.08', packets: 'vp9', quantizer: 63 - 0.63 * kQuality, option: 'vp9', type: 'video/webm', name: 'WebM (VP9)' },
  mp4: { codec: 'avc1.42001f', packets: 'avc', quantizer: 51 - 0.51 * kQuality, option: 'avc', type: 'video/mp4', name: 'MP4 (H.264)' },
};

let cancelled = false;
let busy = false;

// One quantiser for every frame where the browser's encoder takes one; else (H.264 in Chromium)
// a variable bit rate of about a fifth of a bit a pixel. Null when it cannot encode the format.
async function chooseEncoder(format, width, height, fps) {
  const base = { codec: format.codec, width, height, framerate: fps, latencyMode: 'quality' };
  if (format.packets === 'avc') base.avc = { format: 'avc' };
  const quantized = { ...base, bitrateMode: 'quantizer' };
  if ((await VideoEncoder.isConfigSupported(quantized)).supported) return { config: quantized, quantized: true };
  if (format.packets !== 'avc') return null;
  const variable = { ...base, bitrateMode: 'variable', bitrate: Math.round(width * height * fps * 0.2) };
  if ((await VideoEncoder.isConfigSupported(variable)).supported) return { config: variable, quantized: false };
  return null;
}

// The encoder's queue kept short, so the page stays responsive and Cancel is seen.
async function drained(encoder) {
  while (encoder.encodeQueueSize > 2) await new Promise((resolve) => setTimeout(resolve, 0));
  await new Promise((resolve) => setTimeout(resolve, 0));
}

async function record(format, encoding, plan, fps, progress) {
  const { Output, BufferTarget, WebMOutputFormat, Mp4OutputFormat, EncodedVideoPacketSource, EncodedPacket } =
    await import('../vendor/mediabunny.min.mjs');
  const output = new Output({
    format: format.packets === 'vp9' ? new WebMOutputFormat() : new Mp4OutputFormat({ fastStart: 'in-memory' }),
    target: new BufferTarget(),
  });
  const source = new EncodedVideoPacketSource(format.packets);
  output.addVideoTrack(source, { frameRate: fps });
  await output.start();
  let muxed = Promise.resolve();
  let failure = null;
  const encoder = new VideoEncoder({
    output: (chunk, meta) => { muxed = muxed.then(() => source.add(EncodedPacket.fromEncodedChunk(chunk), meta)); },
    error: (e) => { failure = e; },
  });
  encoder.configure(encoding.config);
  const quantizer = Math.round(format.quantizer);
  const frameUs = 1e6 / fps;
  for (let i = 0; i < plan.Frames; i += 1) {
    if (cancelled || failure) break;
    const frame = new VideoFrame(studio.loopFrame(plan.Width, plan.Height), {
      format: 'RGBX', codedWidth: plan.Width, codedHeight: plan.Height,
      timestamp: Math.round(i * frameUs), duration: Math.round(frameUs),
    });
    const first = i === 0;
    const options = { keyFrame: first };
    if (encoding.quantized) options[format.option] = { quantizer: first ? Math.round(quantizer / 3) : quantizer };
    encoder.encode(frame, options);
    frame.close();
    progress(i + 1);
    await drained(encoder);
  }
  if (cancelled || failure) {
    encoder.close();
    await output.cancel();
    if (failure) throw failure;
    return null;
  }
  await encoder.flush();
  encoder.close();
  await muxed;
  await output.finalize();
  return new Blob([output.target.buffer], { type: format.type });
}

async function makeLoop() {
  const format = formats[$('video-format').value];
  const fps = Math.min(120, Math.max(1, Number($('video-fps').value) || 30));
  const maxSeconds = Math.max(1, Number($('video-max').value) || 60);
  if (typeof VideoEncoder === 'undefined') {
    say('This browser has no WebCodecs encoder: use calmora video, or a browser that has one (Chromium, Firefox 130, Safari 17).', true);
    return;
  }
  const size = /^\s*(\d+)\s*[xX×]\s*(\d+)\s*$/.exec($('video-size').value);
  if ($('video-size').value.trim() !== '' && !size) {
    say('The size is WIDTHxHEIGHT in pixels, such as 1920x1080, or empty for the scene\'s own.', true);
    return;
  }
  const plan = studio.loopStart(fps, maxSeconds, size ? Number(size[1]) : 0, size ? Number(size[2]) : 0);
  if (plan.Error) {
    studio.loopEnd();
    // The planner speaks the tool's options; here they are the fields beside the button.
    say(plan.Error.includes('--max-seconds')
      ? 'No seamless loop of at most ' + maxSeconds + ' s at about this speed: allow a longer one, or change the fps or the size.'
      : 'No loop video: ' + plan.Error, true);
    return;
  }
  const encoding = await chooseEncoder(format, plan.Width, plan.Height, fps);
  if (!encoding) {
    studio.loopEnd();
    say('This browser cannot encode ' + format.name +
        (format.packets === 'avc' ? ': download the WebM, or make the MP4 with calmora video.' : '.'), true);
    return;
  }
  const bar = $('video-progress');
  bar.max = plan.Frames;
  bar.value = 0;
  bar.hidden = false;
  $('video-cancel').hidden = false;
  const seconds = (plan.Frames / fps).toFixed(2);
  say('Encoding a loop of ' + plan.Frames + ' frames (' + seconds + ' s) in ' + format.name + '…');
  try {
    const blob = await record(format, encoding, plan, fps, (done) => { bar.value = done; });
    if (!blob) {
      say('The loop video was cancelled.');
      return;
    }
    const name = scene.name + '-loop.' + (format.packets === 'vp9' ? 'webm' : 'mp4');
    download(blob, name);
    const speed = plan.StepMs * fps === 1000 ? '' : ', the scene at ' + (plan.StepMs * fps / 10).toFixed(1) + ' % of its speed';
    say('Downloaded ' + name + ': a seamless loop of ' + plan.Frames + ' frames (' + seconds + ' s' + speed + ').');
  } catch (e) {
    say('The loop video failed: ' + e, true);
  } finally {
    studio.loopEnd();
    bar.hidden = true;
    $('video-cancel').hidden = true;
  }
}

onClick('export-video', async () => {
  if (busy) return;
  busy = true;
  cancelled = false;
  try {
    await makeLoop();
  } finally {
    busy = false;
  }
});
$('video-cancel').addEventListener('click', () => { cancelled = true; });

// Whether this browser can make the format (the test asks; the choice says it at once).
export async function canEncode(kind) {
  if (typeof VideoEncoder === 'undefined') return false;
  return (await chooseEncoder(formats[kind], 640, 360, 30)) !== null;
}
canEncode('mp4').then((yes) => {
  if (!yes) $('video-format').querySelector('option[value="mp4"]').textContent += ' (not in this browser)';
}, () => {});
