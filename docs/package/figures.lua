-- A picture alone in its paragraph becomes a figure whose caption, under it, is the picture's
-- text, so that the reader of the page sees what each window picture shows (the Markdown
-- reader of older converters makes no figures of its own).
local function figure(para)
  if #para.content ~= 1 or para.content[1].t ~= "Image" then
    return nil
  end
  local image = para.content[1]
  if pandoc.Figure then
    return pandoc.Figure(pandoc.Plain({image}), {pandoc.Plain(image.caption)})
  end
  image.title = "fig:" .. (image.title or "")
  return pandoc.Para({image})
end

return {{Para = figure}}
